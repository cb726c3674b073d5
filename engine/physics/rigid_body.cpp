#include "engine/physics/rigid_body.h"

namespace cc {

glm::vec3 RigidBody::velocity() const { return velocity_; }
void RigidBody::setVelocity(const glm::vec3& v) { velocity_ = v; }
glm::vec3 RigidBody::angularVelocity() const { return angularVelocity_; }
void RigidBody::setAngularVelocity(const glm::vec3& w) { angularVelocity_ = w; }
void RigidBody::addForce(const glm::vec3&) {}
void RigidBody::addImpulse(const glm::vec3&) {}
bool RigidBody::awake() const { return true; }
void RigidBody::onEnable() {}
void RigidBody::onDisable() {}

void RigidBody::describe(Describe<RigidBody>& d) {
  d.name("RigidBody")
      .field("mass", &RigidBody::mass)
      .field("useGravity", &RigidBody::useGravity)
      .field("freezeRotation", &RigidBody::freezeRotation)
      .field("friction", &RigidBody::friction)
      .field("restitution", &RigidBody::restitution)
      .field("linearDamping", &RigidBody::linearDamping)
      .field("angularDamping", &RigidBody::angularDamping);
}

}  // namespace cc
