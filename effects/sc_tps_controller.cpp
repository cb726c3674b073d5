#include "effects/sc_tps_controller.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/input/input.h"
#include "engine/physics/capsule_mover.h"

namespace cc {

void SC_TPSController::describe(Describe<SC_TPSController>& d) {
  d.name("SC_TPSController")
      .field("speed", &SC_TPSController::speed)
      .field("jumpSpeed", &SC_TPSController::jumpSpeed)
      .field("gravity", &SC_TPSController::gravity)
      .field("playerCameraParent", &SC_TPSController::playerCameraParent)
      .field("lookSpeed", &SC_TPSController::lookSpeed)
      .field("lookXLimit", &SC_TPSController::lookXLimit)
      .field("characterController", &SC_TPSController::characterController)
      .field("moveDirection", &SC_TPSController::moveDirection)
      .field("rotation", &SC_TPSController::rotation)
      .field("canMove", &SC_TPSController::canMove);
}

float SC_TPSController::yawOf(const Node& node) {
  const glm::vec3 f = node.forward();
  return glm::degrees(std::atan2(f.x, -f.z));
}

void SC_TPSController::onStart() {
  characterController = get<CapsuleMover>();
  rotation.y = yawOf(node());
}

void SC_TPSController::onFrame() {
  Input& input = engine().service<Input>();
  CapsuleMover& mover = *characterController;
  const float dt = float(engine().time().delta());
  if (mover.grounded()) {
    const glm::vec3 forward = node().forward();
    const glm::vec3 right = node().right();
    const float ahead = canMove ? speed * input.axis("Vertical") : 0.0f;
    const float aside = canMove ? speed * input.axis("Horizontal") : 0.0f;
    moveDirection = forward * ahead + right * aside;
    if (input.button("Jump") && canMove) moveDirection.y = jumpSpeed;
  }
  moveDirection.y -= gravity * dt;
  mover.move(moveDirection * dt);

  if (!canMove) return;
  rotation.y += input.axis("Mouse X") * lookSpeed;
  rotation.x -= input.axis("Mouse Y") * lookSpeed;
  rotation.x = std::clamp(rotation.x, -lookXLimit, lookXLimit);
  // Right-handed engine axes: a clockwise yaw and a downward pitch are negative turns.
  if (Node* pivot = playerCameraParent.get())
    pivot->transform.rotation = glm::angleAxis(glm::radians(-rotation.x), glm::vec3(1, 0, 0));
  node().setWorldRotation(glm::angleAxis(glm::radians(-rotation.y), glm::vec3(0, 1, 0)));
}

}  // namespace cc
