#pragma once
// Routines: C++20 coroutines that the engine resumes once their wait is over.
//
//   Routine Blink(Node& n) {
//     for (;;) { n.setActive(!n.activeSelf()); co_await Seconds{0.5}; }
//   }
//   component.startRoutine(Blink(node));
//
// A routine belongs to a component and stops when that component is disabled
// or destroyed. The first step runs at once inside startRoutine(). A wait is
// never over in the frame in which it began. Main thread only.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

namespace cc {

class Component;
class Engine;

// co_await Seconds{s}: s seconds of scaled time (paused by time scale 0).
struct Seconds {
  double seconds;
};
// co_await RealSeconds{s}: s seconds of real time, whatever the time scale.
struct RealSeconds {
  double seconds;
};
// co_await NextFrame{}: resume in the next frame.
struct NextFrame {};
// co_await NextPhysicsStep{}: resume right after the next physics step.
struct NextPhysicsStep {};
// co_await Until{pred}: resume in the first later frame where pred() holds.
// (A class with a constructor, not an aggregate: g++ 12 destroys the members of an
// aggregate temporary in a co_await operand twice.)
struct Until {
  template <class F>
  explicit Until(F f) : pred(std::move(f)) {}
  std::function<bool()> pred;
};

// Anything with `bool done() const` can be awaited (downloads, scene loads,
// other routines); co_await gives the awaited handle back.
template <class T>
concept Awaitable = std::is_copy_constructible_v<T> && requires(const T& t) {
  { t.done() } -> std::convertible_to<bool>;
};

namespace detail {

enum class WaitKind { None, Seconds, RealSeconds, Frame, Physics, Condition };

struct Wait {
  WaitKind kind = WaitKind::None;
  double until = 0;
  uint64_t setFrame = 0;
  uint64_t setPhysicsStep = 0;
  std::function<bool()> pred;
};

struct RoutineState;

struct RoutinePromise {
  Wait wait;
  std::exception_ptr error;
  RoutineState* state = nullptr;  // set when started

  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void unhandled_exception() noexcept { error = std::current_exception(); }
  auto get_return_object();

  // Each wait records itself; the scheduler decides when it is over.
  // Operands are taken by reference and copied, never moved from.
  std::suspend_always await_transform(const Seconds& s);
  std::suspend_always await_transform(const RealSeconds& s);
  std::suspend_always await_transform(const NextFrame&);
  std::suspend_always await_transform(const NextPhysicsStep&);
  std::suspend_always await_transform(const Until& u);

  template <Awaitable T>
  auto await_transform(const T& t) {
    struct Awaiter {
      T t;
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      T await_resume() { return t; }
    };
    setCondition([t] { return bool(t.done()); });
    return Awaiter{t};
  }
  void setCondition(std::function<bool()> pred);
};

// What the scheduler keeps of a started routine; handles share it.
struct RoutineState {
  std::coroutine_handle<RoutinePromise> handle;
  Component* owner = nullptr;
  Engine* engine = nullptr;
  bool running = false;
  bool finished = false;
  ~RoutineState() {
    if (handle) handle.destroy();
  }
};

}  // namespace detail

class Routine {
 public:
  using promise_type = detail::RoutinePromise;
  explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = nullptr;
    }
    return *this;
  }
  Routine(const Routine&) = delete;  // one owner of the coroutine frame
  ~Routine() {
    if (h_) h_.destroy();
  }
  std::coroutine_handle<promise_type> release() {
    auto h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  std::coroutine_handle<promise_type> h_;
};

inline auto detail::RoutinePromise::get_return_object() {
  return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
}

// A started routine. Null by default; done() once it ended or was stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<detail::RoutineState> s) : s_(std::move(s)) {}
  bool done() const { return !s_ || s_->finished; }
  explicit operator bool() const { return s_ != nullptr; }
  const std::shared_ptr<detail::RoutineState>& state() const { return s_; }

 private:
  std::shared_ptr<detail::RoutineState> s_;
};

}  // namespace cc
