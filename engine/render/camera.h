#pragma once
// A perspective camera at its node: it looks along the node's forward (-z)
// with the node's up. The main camera is the one the frame is drawn from and
// the one pointer rays go through: the first live camera marked `isMain`, else
// the first live camera. Screen points are pixels of the engine's screen
// (UIScreen), origin top-left, y down, like the pointer's position.
// Main thread only.
//
//   Camera* cam = Camera::main(engine);
//   Ray ray = cam->screenPointToRay(input.pointerPosition());

#include <glm/glm.hpp>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/geometry.h"

namespace cc {

class Engine;

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  Color clearColor{0.53f, 0.71f, 0.86f, 1.0f};
  bool isMain = true;

  // Null when no camera is live.
  static Camera* main(Engine& engine);

  // The screen's width over its height (1 when it has no size).
  float aspect() const;
  glm::mat4 viewMatrix() const;
  glm::mat4 projectionMatrix() const;
  // From the camera's position through the point on the near plane under the
  // screen pixel; direction unit length.
  Ray screenPointToRay(const glm::vec2& pixel) const;
  // Screen pixel (x, y) and the distance in front of the camera (z; negative behind it).
  glm::vec3 worldToScreenPoint(const glm::vec3& world) const;

  void onEnable() override;
  void onDisable() override;
  static void describe(Describe<Camera>& d);
};

}  // namespace cc
