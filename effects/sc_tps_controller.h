#pragma once
// SC_TPSController: walks a character with the engine's capsule mover from the
// input axes "Vertical" and "Horizontal", jumps while "Jump" is held on the
// ground, falls under its own gravity, and turns the body (yaw) and its camera
// pivot (pitch) with the pointer axes "Mouse X" and "Mouse Y". In the air the
// horizontal velocity is the one it had when it left the ground.
//
// Angles are in degrees; yaw grows clockwise seen from above (turning right),
// pitch grows looking down. Not a camera: the pivot only takes the pitch; a
// camera under it follows. Main thread only.

#include <glm/glm.hpp>

#include "engine/engine.h"

namespace cc {

class CapsuleMover;

class SC_TPSController : public Component {
 public:
  float speed = 7.5f;
  float jumpSpeed = 8.0f;
  float gravity = 20.0f;
  Ref<Node> playerCameraParent;
  float lookSpeed = 2.0f;
  float lookXLimit = 60.0f;
  Ref<CapsuleMover> characterController;
  glm::vec3 moveDirection{0.0f};
  glm::vec2 rotation{0.0f};  // x pitch, y yaw
  bool canMove = true;

  void onStart() override;
  void onFrame() override;
  static void describe(Describe<SC_TPSController>& d);

  // The yaw of a node's forward direction, in this controller's sense.
  static float yawOf(const Node& node);
};

}  // namespace cc
