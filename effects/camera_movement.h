#pragma once
// CameraMovement: slides its object over its own horizontal plane, a fixed
// step each frame from the movement axes ("Horizontal" across, "Vertical"
// ahead), and by the pointer's motion ("Mouse X" across, "Mouse Y" ahead)
// while "Fire2" is held. Each invert flag turns round exactly the axis it
// names: X the horizontal keys, Z the vertical keys, V the pointer's
// side-to-side motion, H its up-and-down motion. The steps are per frame,
// not scaled by the frame time. Ahead is the object's forward (-z). Main thread only.

#include "engine/engine.h"

namespace cc {

class CameraMovement : public Component {
 public:
  float keyboardSpeed = 0.3f;
  float mouseSpeed = 1.0f;
  bool invertXAxis = false;
  bool invertZAxis = false;
  bool invertVAxis = false;
  bool invertHAxis = false;

  void onFrame() override;
  static void describe(Describe<CameraMovement>& d);

  // Moves the node `across` along its right and `ahead` along its forward.
  static void slide(Node& node, float across, float ahead);
};

}  // namespace cc
