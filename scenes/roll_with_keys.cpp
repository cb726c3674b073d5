#include "scenes/roll_with_keys.h"

#include <algorithm>

#include "effects/click_to_move_rts.h"
#include "engine/input/input.h"

namespace cc {

void RollWithKeys::describe(Describe<RollWithKeys>& d) {
  d.name("RollWithKeys").field("speed", &RollWithKeys::speed).field("reach", &RollWithKeys::reach);
}

void RollWithKeys::onFrame() {
  Input& input = engine().service<Input>();
  const glm::vec2 tilt{input.axis("Horizontal"), input.axis("Vertical")};
  if (tilt == glm::vec2(0.0f)) return;
  const float step = float(engine().time().delta()) * speed;
  glm::vec3 p = node().worldPosition() + glm::vec3(tilt.x, 0, -tilt.y) * step;  // ahead is -z
  p.x = std::clamp(p.x, -reach, reach);
  p.z = std::clamp(p.z, -reach, reach);
  node().setWorldPosition(p);
  if (auto* walk = node().get<ClickToMoveRTS>()) walk->targetPosition = p;
}

}  // namespace cc
