#pragma once
// Cubes removed on contact:
// - DestroyOnInteraction: its own object goes when it starts touching an
//   object named "Sphere" or "Tank".
// - DestroyWhenEnter: an object whose collider is tagged "Selectable" goes
//   when it starts touching this one.
// A removed object leaves the physics world at once (it touches nothing in
// the rest of the frame's steps) and is destroyed at the end of the frame.
// Main thread only.

#include "engine/engine.h"
#include "engine/physics/physics_events.h"

namespace cc {

// Takes a node out of the physics world now and destroys it at the end of the frame.
void removeAtOnce(Node& node);

class DestroyOnInteraction : public Component, public PhysicsListener {
 public:
  void onCollisionBegan(const Collision& collision) override;
  static void describe(Describe<DestroyOnInteraction>& d) { d.name("DestroyOnInteraction"); }
};

class DestroyWhenEnter : public Component, public PhysicsListener {
 public:
  void onCollisionBegan(const Collision& collision) override;
  static void describe(Describe<DestroyWhenEnter>& d) { d.name("DestroyWhenEnter"); }
};

}  // namespace cc
