#pragma once
// What a block does when the player's body (tagged "Giocatore") enters its
// trigger volume: TriggerCubo switches an object on, TriggerPrimoCubo switches
// one off; both log "trigger entered". StateMachineTrigger hands the player's
// entering and leaving to the state machine of its object, as the events
// "TriggerEntered" and "TriggerExited". Any other body changes nothing and
// logs nothing. Main thread only, during the physics step.

#include <string>

#include "engine/engine.h"
#include "engine/physics/physics_events.h"

namespace cc {

inline constexpr const char* kPlayerTag = "Giocatore";

class TriggerCubo : public Component, public PhysicsListener {
 public:
  Ref<Node> enableTargetObject;
  void onTriggerEntered(Collider& other) override;
  static void describe(Describe<TriggerCubo>& d);
};

class TriggerPrimoCubo : public Component, public PhysicsListener {
 public:
  Ref<Node> enableTargetObject;
  void onTriggerEntered(Collider& other) override;
  static void describe(Describe<TriggerPrimoCubo>& d);
};

class StateMachineTrigger : public Component, public PhysicsListener {
 public:
  std::string tag = kPlayerTag;
  std::string enteredEvent = "TriggerEntered";
  std::string exitedEvent = "TriggerExited";
  void onTriggerEntered(Collider& other) override;
  void onTriggerExited(Collider& other) override;
  static void describe(Describe<StateMachineTrigger>& d);
};

}  // namespace cc
