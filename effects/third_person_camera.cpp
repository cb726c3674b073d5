#include "effects/third_person_camera.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace cc {

void ThirdPersonCamera::describe(Describe<ThirdPersonCamera>& d) {
  d.name("ThirdPersonCamera")
      .field("pivot", &ThirdPersonCamera::pivot)
      .field("offset", &ThirdPersonCamera::offset)
      .field("tilt", &ThirdPersonCamera::tilt)
      .field("margin", &ThirdPersonCamera::margin)
      .field("nearest", &ThirdPersonCamera::nearest)
      .field("ignoreTag", &ThirdPersonCamera::ignoreTag)
      .field("feet", &ThirdPersonCamera::feet)
      .field("lowest", &ThirdPersonCamera::lowest);
}

void ThirdPersonCamera::onLateFrame() {
  Node* p = pivot.get();
  if (!p) return;
  const glm::vec3 from = p->worldPosition();
  glm::vec3 wanted = glm::vec3(p->worldMatrix() * glm::vec4(offset, 1.0f));
  // Never under the knees: looking up lifts the place it wants rather than sinking it.
  if (Node* f = feet.get()) wanted.y = std::max(wanted.y, f->worldPosition().y + lowest);
  const glm::vec3 toward = wanted - from;
  const float length = glm::length(toward);
  float distance = length;
  if (length > 1e-4f) {
    Ray ray{from, toward / length};
    RayQuery q;
    q.maxDistance = length + margin;
    for (const RayHit& hit : engine().service<Physics>().rayCastAll(ray, q)) {
      if (Collider* c = hit.collider.get(); c && c->tag() == ignoreTag) continue;
      distance = std::clamp(hit.distance - margin, std::min(nearest, length), length);
      break;
    }
  }
  distance_ = distance;
  Node& camera = node();
  glm::vec3 at = length > 1e-4f ? from + toward * (distance / length) : wanted;
  if (Node* f = feet.get()) at.y = std::max(at.y, f->worldPosition().y + lowest);
  camera.setWorldPosition(at);
  camera.setWorldRotation(p->worldRotation() * glm::angleAxis(glm::radians(-tilt), glm::vec3(1, 0, 0)));
}

}  // namespace cc
