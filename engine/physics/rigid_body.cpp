#include "engine/physics/rigid_body.h"

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"

namespace cc {

namespace {
// The world's body this component drives, when it is in the world.
btRigidBody* bodyOf(const RigidBody& r) {
  Collider* c = r.node().get<Collider>();
  if (!c || !c->link_.body || c->link_.body->rigid != &r) return nullptr;
  return c->link_.body->body.get();
}
}  // namespace

glm::vec3 RigidBody::velocity() const {
  if (btRigidBody* b = bodyOf(*this)) return detail::gl(b->getLinearVelocity());
  return velocity_;
}

void RigidBody::setVelocity(const glm::vec3& v) {
  velocity_ = v;
  if (btRigidBody* b = bodyOf(*this)) {
    b->setLinearVelocity(detail::bt(v));
    b->activate(true);
  }
}

glm::vec3 RigidBody::angularVelocity() const {
  if (btRigidBody* b = bodyOf(*this)) return detail::gl(b->getAngularVelocity());
  return angularVelocity_;
}

void RigidBody::setAngularVelocity(const glm::vec3& w) {
  angularVelocity_ = w;
  if (btRigidBody* b = bodyOf(*this)) {
    b->setAngularVelocity(detail::bt(w));
    b->activate(true);
  }
}

void RigidBody::addForce(const glm::vec3& force) {
  if (btRigidBody* b = bodyOf(*this)) {
    b->applyCentralForce(detail::bt(force));
    b->activate(true);
  }
}

void RigidBody::addImpulse(const glm::vec3& impulse) {
  if (btRigidBody* b = bodyOf(*this)) {
    b->applyCentralImpulse(detail::bt(impulse));
    b->activate(true);
  } else if (mass > 0) {
    velocity_ += impulse / mass;
  }
}

bool RigidBody::awake() const {
  btRigidBody* b = bodyOf(*this);
  return b && b->isActive();
}

void RigidBody::onEnable() { engine().service<Physics>().impl().rebuild(node()); }

void RigidBody::onDisable() {
  if (auto* p = engine().findService<Physics>()) p->impl().rebuild(node());
}

void RigidBody::describe(Describe<RigidBody>& d) {
  d.name("RigidBody")
      .field("mass", &RigidBody::mass)
      .field("useGravity", &RigidBody::useGravity)
      .field("freezeRotation", &RigidBody::freezeRotation)
      .field("friction", &RigidBody::friction)
      .field("restitution", &RigidBody::restitution)
      .field("linearDamping", &RigidBody::linearDamping)
      .field("angularDamping", &RigidBody::angularDamping)
      .field("velocity", &RigidBody::velocity_)
      .field("angularVelocity", &RigidBody::angularVelocity_);
}

}  // namespace cc
