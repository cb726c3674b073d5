#pragma once
// An event of the list control: listeners added in code (removable by the id
// that addListener returns) and bindings wired in the scene (a target object
// and a method by name). Raising calls the bindings, then the code listeners,
// each in the order it was added. Listeners may add or remove listeners while
// the event is being raised: a removed listener is not called again, an added
// one first runs on the next raise. Main thread only.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/node.h"

namespace cc {

using ListenerId = uint64_t;

template <class... Args>
class ListEvent {
  static_assert(sizeof...(Args) <= 1, "a list event carries at most one value");

 public:
  using Fn = std::function<void(Args...)>;

  // Scene wiring. A binding without an argument of its own gets the event's value
  // (a reference travels as a pointer); one with an argument gets that argument.
  std::vector<MethodBinding> bindings;

  ListEvent() = default;
  // A copy keeps the scene's bindings; code listeners belong to the original's owner.
  ListEvent(const ListEvent& o) : bindings(o.bindings) {}
  ListEvent& operator=(const ListEvent& o) {
    bindings = o.bindings;
    return *this;
  }

  ListenerId addListener(Fn fn) {
    ListenerId id = ++lastId_;
    listeners_.push_back(std::make_shared<Listener>(Listener{id, std::move(fn), true}));
    return id;
  }
  // False when no listener has this id (already removed, or never added here).
  bool removeListener(ListenerId id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
      if ((*it)->id == id) {
        (*it)->live = false;
        listeners_.erase(it);
        return true;
      }
    return false;
  }
  void removeAllListeners() {
    for (auto& l : listeners_) l->live = false;
    listeners_.clear();
  }
  size_t listenerCount() const { return listeners_.size(); }
  // Copies of a subtree point their bindings at the copied targets.
  void remapHandles(const RemapFn& map) {
    for (auto& b : bindings) b.remapHandles(map);
  }

  void raise(Args... args) const {
    // A copy: a bound method may rewire these very bindings.
    const std::vector<MethodBinding> walk = bindings;
    for (const MethodBinding& b : walk) {
      Node* target = b.target.get();
      if (!target) continue;
      if constexpr (sizeof...(Args) == 1) {
        if (!b.argument.has_value()) {
          target->send(b.method, asArgument<Args...>(args...));
          continue;
        }
      }
      target->send(b.method, b.argument);
    }
    if (listeners_.empty()) return;
    auto snapshot = listeners_;
    for (auto& l : snapshot)
      if (l->live) l->fn(args...);
  }

 private:
  struct Listener {
    ListenerId id;
    Fn fn;
    bool live;
  };
  // The event's declared type decides: a reference travels as a pointer, a value as itself.
  template <class A>
  static std::any asArgument(const std::remove_reference_t<A>& a) {
    if constexpr (std::is_lvalue_reference_v<A>)
      return std::any(const_cast<std::remove_reference_t<A>*>(&a));
    else
      return std::any(std::decay_t<A>(a));
  }

  std::vector<std::shared_ptr<Listener>> listeners_;
  ListenerId lastId_ = 0;
};

}  // namespace cc
