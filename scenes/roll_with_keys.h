#pragma once
// RollWithKeys: rolls its object over the floor with the movement axes
// ("Horizontal", "Vertical": the arrows, WASD, the left stick), inside a square
// of `reach` around the origin. A walk its ClickToMoveRTS was on stops where the
// keys took over. Main thread only.

#include "engine/engine.h"

namespace cc {

class RollWithKeys : public Component {
 public:
  float speed = 6.0f;  // units a second at full tilt
  float reach = 7.0f;  // how far from the origin, on x and on z
  void onFrame() override;
  static void describe(Describe<RollWithKeys>& d);
};

}  // namespace cc
