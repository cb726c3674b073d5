/*
 * Passes a component's requests on to its engine, which holds the routines and the delayed calls.
 * The engine is reached through the node, so starting either needs a component that is already
 * attached.
 */
#include "engine/component.h"

#include <algorithm>

#include "engine/engine.h"

namespace cc {

Engine& Component::engine() const { return node_->engine(); }

std::string Component::label() const {
  return (type_ ? type_->name : std::string("Component")) + " on '" + (node_ ? node_->name() : "?") + "'";
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (node_) engine().refreshLive(*this);
}

RoutineHandle Component::startRoutine(Routine routine) { return engine().start(this, std::move(routine)); }

// An empty handle, a finished routine or one owned by another component is ignored.
void Component::stopRoutine(const RoutineHandle& handle) {
  auto& s = handle.state();
  if (s && s->owner == this && !s->finished) engine().finish(*s);
}

void Component::stopAllRoutines() { engine().stopRoutinesOf(*this); }

// The method name is stored as given and not looked up here.
void Component::callLater(const std::string& method, double seconds) {
  Engine& e = engine();
  e.calls_.push_back({Ref<Component>(this), method, e.time().now() + seconds, e.time().frameCount()});
}

void Component::cancelCalls(const std::string& method) {
  auto mine = [&](const Engine::DelayedCall& d) {
    return d.target.get() == this && (method.empty() || d.method == method);
  };
  std::erase_if(engine().calls_, mine);
  // Clearing the target instead of erasing the entry leaves the list's size and order unchanged.
  for (auto& d : engine().dueCalls_)  // due this frame but not run yet: their turn is skipped
    if (mine(d)) d.target.reset();
}

// Searches both lists, so a call waiting in the due list still counts, while a cancelled one no
// longer matches.
bool Component::isCallPending(const std::string& method) const {
  auto mine = [&](const Engine::DelayedCall& d) {
    return d.target.get() == this && (method.empty() || d.method == method);
  };
  return std::any_of(engine().calls_.begin(), engine().calls_.end(), mine) ||
         std::any_of(engine().dueCalls_.begin(), engine().dueCalls_.end(), mine);
}

}  // namespace cc
