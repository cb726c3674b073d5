#pragma once
// Makes its node's Collider move under physics. Dynamic bodies fall under
// gravity, take velocities and forces and push each other; kinematic bodies
// follow their node (moved by code) and push dynamic ones; static bodies never
// move. Each physics step the node's placement goes to the body when code
// moved the node, and a dynamic body's placement comes back to the node after
// the step. Needs a Collider on the same node (the first one); without one it
// does nothing. Main thread only.
//
//   Node& cube = engine.createNode("Cubo");
//   cube.add<Collider>(Collider::box({0.5f, 0.5f, 0.5f}));
//   cube.add<RigidBody>().setVelocity({0, 12, 3});

#include <glm/glm.hpp>

#include "engine/component.h"

namespace cc {

class RigidBody : public Component {
 public:
  enum class Kind { Dynamic, Kinematic, Static };

  Kind kind = Kind::Dynamic;
  float mass = 1.0f;
  bool useGravity = true;
  bool freezeRotation = false;
  float friction = 0.5f;
  float restitution = 0.0f;  // bounciness, 0 to 1
  float linearDamping = 0.0f, angularDamping = 0.05f;

  // Velocities in world units a second (angular: radians a second about each
  // world axis). Set before the body is in the world, they are given to it
  // when it enters.
  glm::vec3 velocity() const;
  void setVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const;
  void setAngularVelocity(const glm::vec3& w);
  // A push for the next step: force in newtons (mass x acceleration), or an
  // impulse that changes the velocity at once.
  void addForce(const glm::vec3& force);
  void addImpulse(const glm::vec3& impulse);
  // False once the body rests and the world stops moving it.
  bool awake() const;

  void onEnable() override;
  void onDisable() override;
  static void describe(Describe<RigidBody>& d);

  // Internal: what was set before the body entered the world.
  glm::vec3 velocity_{0.0f}, angularVelocity_{0.0f};
};

}  // namespace cc
