#include "world/block_triggers.h"

#include "engine/physics/collider.h"
#include "engine/state_machine.h"

namespace cc {

namespace {
bool isPlayer(const Collider& c) { return c.tag() == kPlayerTag; }
}  // namespace

void TriggerCubo::describe(Describe<TriggerCubo>& d) {
  d.name("TriggerCubo").field("enableTargetObject", &TriggerCubo::enableTargetObject);
}

void TriggerCubo::onTriggerEntered(Collider& other) {
  if (!isPlayer(other)) return;
  engine().log().info("trigger entered");
  enableTargetObject->setActive(true);
}

void TriggerPrimoCubo::describe(Describe<TriggerPrimoCubo>& d) {
  d.name("TriggerPrimoCubo").field("enableTargetObject", &TriggerPrimoCubo::enableTargetObject);
}

void TriggerPrimoCubo::onTriggerEntered(Collider& other) {
  if (!isPlayer(other)) return;
  engine().log().info("trigger entered");
  enableTargetObject->setActive(false);
}

void StateMachineTrigger::describe(Describe<StateMachineTrigger>& d) {
  d.name("StateMachineTrigger")
      .field("tag", &StateMachineTrigger::tag)
      .field("enteredEvent", &StateMachineTrigger::enteredEvent)
      .field("exitedEvent", &StateMachineTrigger::exitedEvent);
}

void StateMachineTrigger::onTriggerEntered(Collider& other) {
  if (other.tag() == tag)
    if (auto* m = get<StateMachine>()) m->Fire(enteredEvent);
}

void StateMachineTrigger::onTriggerExited(Collider& other) {
  if (other.tag() == tag)
    if (auto* m = get<StateMachine>()) m->Fire(exitedEvent);
}

}  // namespace cc
