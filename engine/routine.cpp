#include "engine/routine.h"

#include "engine/engine.h"

namespace cc::detail {

namespace {
Wait waitFrom(RoutinePromise& p, WaitKind kind) {
  Engine& e = *p.state->engine;
  Wait w;
  w.kind = kind;
  w.setFrame = e.time().frameCount();
  w.setPhysicsStep = e.time().physicsStepCount();
  return w;
}
}  // namespace

std::suspend_always RoutinePromise::await_transform(const Seconds& s) {
  wait = waitFrom(*this, WaitKind::Seconds);
  wait.until = state->engine->time().now() + s.seconds;
  return {};
}

std::suspend_always RoutinePromise::await_transform(const RealSeconds& s) {
  wait = waitFrom(*this, WaitKind::RealSeconds);
  wait.until = state->engine->time().realNow() + s.seconds;
  return {};
}

std::suspend_always RoutinePromise::await_transform(const NextFrame&) {
  wait = waitFrom(*this, WaitKind::Frame);
  return {};
}

std::suspend_always RoutinePromise::await_transform(const NextPhysicsStep&) {
  wait = waitFrom(*this, WaitKind::Physics);
  return {};
}

std::suspend_always RoutinePromise::await_transform(const Until& u) {
  setCondition(u.pred);
  return {};
}

void RoutinePromise::setCondition(std::function<bool()> pred) {
  wait = waitFrom(*this, WaitKind::Condition);
  wait.pred = std::move(pred);
}

}  // namespace cc::detail
