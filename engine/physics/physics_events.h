#pragma once
// What the physics world tells the components of a collider's node. A
// component takes part by also deriving from one of these interfaces and
// overriding what it needs; every such component of the node is called.
// Each event comes once per contact start or end, during the physics step,
// after the world moved. Main thread only.
//
//   class TriggerCubo : public Component, public PhysicsListener {
//     void onTriggerEntered(Collider& other) override {
//       if (other.tag() == "Giocatore") ...
//     }
//   };

#include <glm/glm.hpp>

#include "engine/object.h"

namespace cc {

class Collider;
class RigidBody;

struct Collision {
  Ref<Collider> collider;  // the other collider
  Ref<RigidBody> body;     // its body, null for a static collider or a capsule mover
  glm::vec3 point{0.0f};   // a contact point, world space
  glm::vec3 normal{0.0f};  // pointing from the other collider towards this one
  glm::vec3 relativeVelocity{0.0f};
};

class PhysicsListener {
 public:
  virtual ~PhysicsListener() = default;
  // This node's trigger was entered or left by `other`, or this node entered or left the trigger `other`.
  virtual void onTriggerEntered(Collider& other) { (void)other; }
  virtual void onTriggerExited(Collider& other) { (void)other; }
  // Two solid colliders started or stopped touching; one of them at least has a dynamic body.
  virtual void onCollisionBegan(const Collision& collision) { (void)collision; }
  virtual void onCollisionEnded(const Collision& collision) { (void)collision; }
};

// The pointer over this node's collider, through the main camera: entered on
// the first frame it is over it, over on every frame it is (the first
// included), exited on the frame it left it or the collider went.
// Triggers count; the nearest collider under the pointer is the one.
class PointerListener {
 public:
  virtual ~PointerListener() = default;
  virtual void onPointerEntered() {}
  virtual void onPointerOver() {}
  virtual void onPointerExited() {}
};

}  // namespace cc
