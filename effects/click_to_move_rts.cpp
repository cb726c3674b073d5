#include "effects/click_to_move_rts.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/geometry.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace cc {

void ClickToMoveRTS::describe(Describe<ClickToMoveRTS>& d) {
  d.name("ClickToMoveRTS")
      .field("smooth", &ClickToMoveRTS::smooth)
      .field("targetPosition", &ClickToMoveRTS::targetPosition)
      .field("targetPoint", &ClickToMoveRTS::targetPoint);
}

void ClickToMoveRTS::onFrame() {
  Input& input = engine().service<Input>();
  const glm::vec3 here = node().worldPosition();
  if (input.pointerButtonDown(0)) {
    smooth = 1;
    if (Camera* camera = Camera::main(engine())) {
      const Ray ray = camera->screenPointToRay(input.pointerPosition());
      if (auto along = Plane::through(here, {0, 1, 0}).rayCast(ray)) {
        targetPoint = targetPosition = ray.at(*along);
        glm::vec3 look = targetPoint - here;
        look.y = 0;
        if (glm::length(look) > 1e-5f)
          node().setWorldRotation(glm::quatLookAt(glm::normalize(look), glm::vec3(0, 1, 0)));
      }
    }
  }
  // Straight towards the target, never past it.
  const float most = float(engine().time().delta()) * float(smooth) * kSpeed;
  const glm::vec3 left = targetPosition - here;
  const float distance = glm::length(left);
  if (distance <= most || distance == 0.0f) {
    if (most > 0) node().setWorldPosition(targetPosition);
  } else {
    node().setWorldPosition(here + left / distance * most);
  }
}

}  // namespace cc
