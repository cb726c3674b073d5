#include "engine/state_machine.h"

#include "engine/input/input.h"

namespace cc {

StateMachine& StateMachine::addState(std::string name, std::vector<StateAction> onEnter) {
  states.push_back({std::move(name), std::move(onEnter)});
  return *this;
}

StateMachine& StateMachine::addTransition(StateTransition t) {
  transitions.push_back(std::move(t));
  return *this;
}

void StateMachine::describe(Describe<StateMachine>& d) {
  d.name("StateMachine")
      .field("states", &StateMachine::states)
      .field("transitions", &StateMachine::transitions)
      .field("initialState", &StateMachine::initialState)
      .field("startEvents", &StateMachine::startEvents)
      .field("state", &StateMachine::state)
      .method("Fire", &StateMachine::Fire);
}

void StateMachine::onStart() {
  busy_ = true;
  enter(initialState);
  for (const auto& e : startEvents) queued_.push_back(e);
  busy_ = false;
  drain();
}

void StateMachine::onFrame() {
  Input* input = engine().findService<Input>();
  if (!input || state.empty()) return;
  for (const auto& t : transitions)
    if (!t.button.empty() && (t.from.empty() || t.from == state) && input->buttonDown(t.button)) {
      Fire(t.event);
      return;  // one press, one step
    }
}

bool StateMachine::Fire(std::string event) {
  if (state.empty()) return false;
  if (busy_) {
    queued_.push_back(std::move(event));
    return true;
  }
  const StateTransition* t = transitionFor(event);
  if (!t) return false;
  take(*t);
  drain();
  return true;
}

const StateTransition* StateMachine::transitionFor(const std::string& event) const {
  for (const auto& t : transitions)
    if (t.event == event && (t.from.empty() || t.from == state)) return &t;
  return nullptr;
}

bool StateMachine::take(const StateTransition& t) {
  busy_ = true;
  std::string to = t.to;
  run(t.actions);
  enter(to);
  busy_ = false;
  return true;
}

void StateMachine::drain() {
  while (!queued_.empty() && !busy_) {
    std::string e = std::move(queued_.front());
    queued_.pop_front();
    if (const StateTransition* t = transitionFor(e)) take(*t);
  }
}

void StateMachine::enter(const std::string& name) {
  state = name;
  for (const auto& s : states)
    if (s.name == name) {
      run(s.onEnter);
      return;
    }
}

void StateMachine::run(std::vector<StateAction> actions) {
  Engine& e = engine();
  // Each action on its own: one that throws (a scene not in the build list) is
  // logged and the others, and the machine, go on.
  for (const auto& a : actions) e.guard(*this, [&] { act(a); });
}

void StateMachine::act(const StateAction& a) {
  Engine& e = engine();
  {
    switch (a.kind) {
      case StateAction::Kind::Activate:
        if (Node* n = a.target.get()) n->setActive(true);
        break;
      case StateAction::Kind::Deactivate:
        if (Node* n = a.target.get()) n->setActive(false);
        break;
      case StateAction::Kind::Enable:
        if (Component* c = a.component.get()) c->setEnabled(true);
        break;
      case StateAction::Kind::Disable:
        if (Component* c = a.component.get()) c->setEnabled(false);
        break;
      case StateAction::Kind::Send:
        if (Node* n = a.target.get()) n->send(a.name, a.argument);
        break;
      case StateAction::Kind::LoadScene:
        e.scenes().load(a.name);
        break;
    }
  }
}

}  // namespace cc
