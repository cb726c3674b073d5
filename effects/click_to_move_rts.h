#pragma once
// ClickToMoveRTS: a primary click turns the object towards the point of the
// horizontal plane through it that lies under the pointer (seen through the
// main camera), and the object then walks straight there at 6 units a
// second, stopping on the point. Before the first click it stays put
// (`smooth` is 0 until then). Main thread only.

#include <glm/glm.hpp>

#include "engine/engine.h"

namespace cc {

class ClickToMoveRTS : public Component {
 public:
  int smooth = 0;
  glm::vec3 targetPosition{0.0f};
  glm::vec3 targetPoint{0.0f};

  static constexpr float kSpeed = 6.0f;

  void onFrame() override;
  static void describe(Describe<ClickToMoveRTS>& d);
};

}  // namespace cc
