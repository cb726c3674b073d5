#pragma once
// MouseClickAnimation: a click ("Fire1", "Fire2" or "Fire3") on a collider
// tagged "Ground" replaces the click effect in the scene with a new copy of
// the chosen template at the hit point (one effect at a time; a click
// elsewhere keeps the old one). Releasing space chooses the next template,
// after the last the first. While "Fire2" is held a single marker follows
// the pointer on the ground; it goes back to the origin, hidden, in the frame
// the button is let go. Rays go through the main camera, without a distance
// limit, and pass through trigger volumes. Starting switches off the wait for
// the vertical blank. Main thread only.

#include <optional>
#include <vector>

#include "engine/engine.h"
#include "engine/geometry.h"
#include "engine/physics/physics.h"

namespace cc {

class MouseClickAnimation : public Component {
 public:
  Ref<Node> animationLeftMouseButton;
  Ref<Node> containerLMB;
  std::vector<Ref<Node>> animationLeftMouseButtonArray;
  int currentLeftMouseButton = 0;
  Ref<Node> moveRightMouseButton;
  Ref<Node> containerRMB;
  std::optional<RayHit> hit;
  Ray ray;

  void onStart() override;
  void onFrame() override;
  static void describe(Describe<MouseClickAnimation>& d);

 private:
  // Casts the pointer's ray into `ray` and `hit`; true when it met a collider tagged "Ground".
  bool castAtGround();
};

}  // namespace cc
