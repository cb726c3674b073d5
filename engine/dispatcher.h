#pragma once
// The main-thread dispatcher: the one door from worker threads into the game.
// post() may be called from any thread; the work runs on the main thread at the
// start of the next frame. A Poster outlives the engine safely: after the engine
// is gone its posts are dropped.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace cc {

namespace detail {
struct DispatchQueue {
  std::mutex mutex;
  std::vector<std::function<void()>> work;
  bool closed = false;
};
}  // namespace detail

// A copyable handle that worker threads keep to reach the main thread.
class Poster {
 public:
  Poster() = default;
  explicit Poster(std::shared_ptr<detail::DispatchQueue> q) : q_(std::move(q)) {}
  // Returns false when the engine is gone and the work was dropped.
  bool post(std::function<void()> fn) const;
  explicit operator bool() const { return q_ != nullptr; }

 private:
  std::shared_ptr<detail::DispatchQueue> q_;
};

class Dispatcher {
 public:
  Dispatcher() : q_(std::make_shared<detail::DispatchQueue>()) {}
  ~Dispatcher();
  Dispatcher(const Dispatcher&) = delete;  // owns the queue that posters point at
  Dispatcher& operator=(const Dispatcher&) = delete;

  bool post(std::function<void()> fn) const { return poster().post(std::move(fn)); }
  Poster poster() const { return Poster(q_); }
  // Runs everything posted so far (work posted while running waits for the next call).
  // Each piece's exceptions go to onError.
  size_t runPending(const std::function<void(const char*)>& onError);
  size_t pendingCount() const;

 private:
  std::shared_ptr<detail::DispatchQueue> q_;
};

}  // namespace cc
