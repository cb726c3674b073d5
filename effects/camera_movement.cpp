#include "effects/camera_movement.h"

#include "engine/input/input.h"

namespace cc {

void CameraMovement::describe(Describe<CameraMovement>& d) {
  d.name("CameraMovement")
      .field("keyboardSpeed", &CameraMovement::keyboardSpeed)
      .field("mouseSpeed", &CameraMovement::mouseSpeed)
      .field("invertXAxis", &CameraMovement::invertXAxis)
      .field("invertZAxis", &CameraMovement::invertZAxis)
      .field("invertVAxis", &CameraMovement::invertVAxis)
      .field("invertHAxis", &CameraMovement::invertHAxis);
}

void CameraMovement::slide(Node& node, float across, float ahead) {
  if (across == 0 && ahead == 0) return;
  node.setWorldPosition(node.worldPosition() + node.right() * across + node.forward() * ahead);
}

void CameraMovement::onFrame() {
  Input& input = engine().service<Input>();
  float h = input.axis("Horizontal"), v = input.axis("Vertical");
  float my = input.axis("Mouse Y"), mx = input.axis("Mouse X");
  if (invertXAxis) h = -h;
  if (invertZAxis) v = -v;
  if (invertVAxis) mx = -mx;
  if (invertHAxis) my = -my;
  slide(node(), h * keyboardSpeed, v * keyboardSpeed);
  if (input.axis("Fire2") != 0) slide(node(), mx * mouseSpeed, my * mouseSpeed);
}

}  // namespace cc
