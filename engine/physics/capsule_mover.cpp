#include "engine/physics/capsule_mover.h"

#include "engine/engine.h"

namespace cc {

CapsuleMover::CapsuleMover() {
  shape = Shape::Capsule;
  radius = 0.5f;
  height = 2.0f;
  center = {0, 1, 0};
}

unsigned CapsuleMover::move(const glm::vec3& motion) {
  node().setWorldPosition(node().worldPosition() + motion);
  contacts_ = None;
  double dt = engine().time().delta();
  velocity_ = dt > 0 ? motion / float(dt) : glm::vec3(0.0f);
  return contacts_;
}

void CapsuleMover::describe(Describe<CapsuleMover>& d) {
  d.name("CapsuleMover")
      .inherit<Collider>()
      .field("stepHeight", &CapsuleMover::stepHeight)
      .field("slopeLimit", &CapsuleMover::slopeLimit)
      .field("skinWidth", &CapsuleMover::skinWidth);
}

}  // namespace cc
