#pragma once
// A small notification list: listeners connect and get a Connection that
// disconnects them when it goes away. Emitting while listeners connect or
// disconnect is safe. Main thread only.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace cc {

class Connection {
 public:
  Connection() = default;
  explicit Connection(std::function<void()> undo) : undo_(std::move(undo)) {}
  Connection(Connection&& o) noexcept : undo_(std::move(o.undo_)) { o.undo_ = nullptr; }
  Connection& operator=(Connection&& o) noexcept {
    if (this != &o) {
      disconnect();
      undo_ = std::move(o.undo_);
      o.undo_ = nullptr;
    }
    return *this;
  }
  Connection(const Connection&) = delete;  // one owner decides when the listener goes
  Connection& operator=(const Connection&) = delete;
  ~Connection() { disconnect(); }
  void disconnect() {
    if (undo_) {
      auto u = std::move(undo_);
      undo_ = nullptr;
      u();
    }
  }
  // Keep the listener for as long as the signal lives.
  void release() { undo_ = nullptr; }

 private:
  std::function<void()> undo_;
};

template <class... Args>
class Signal {
 public:
  using Fn = std::function<void(Args...)>;

  Signal() = default;
  // A copy (of a component that holds the signal) starts without listeners:
  // they connected to the original, and sharing one list would call them for both.
  Signal(const Signal&) {}
  Signal& operator=(const Signal&) { return *this; }
  Signal(Signal&& o) : slots_(std::exchange(o.slots_, freshList())) {}
  Signal& operator=(Signal&& o) {
    slots_ = std::exchange(o.slots_, freshList());
    return *this;
  }

  [[nodiscard]] Connection connect(Fn fn) {
    auto slot = std::make_shared<Slot>(Slot{std::move(fn), true});
    slots_->push_back(slot);
    std::weak_ptr<std::vector<std::shared_ptr<Slot>>> list = slots_;
    std::weak_ptr<Slot> weak = slot;
    return Connection([list, weak] {
      if (auto s = weak.lock()) s->live = false;
      if (auto l = list.lock())
        std::erase_if(*l, [&](const std::shared_ptr<Slot>& x) { return x == weak.lock() || !x->live; });
    });
  }
  void emit(Args... args) const {
    auto copy = *slots_;
    for (auto& s : copy)
      if (s->live) s->fn(args...);
  }
  void clear() { slots_->clear(); }
  size_t size() const { return slots_->size(); }

 private:
  struct Slot {
    Fn fn;
    bool live;
  };
  using List = std::vector<std::shared_ptr<Slot>>;
  static std::shared_ptr<List> freshList() { return std::make_shared<List>(); }
  std::shared_ptr<List> slots_ = freshList();
};

}  // namespace cc
