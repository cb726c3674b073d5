#pragma once
// Keeps a UI element over a point of the 3D world: every late frame it puts
// its node (a child of a canvas, anchored at the canvas's lower-left corner)
// where the main camera sees `target` plus `offset`, and hides its children
// (what it shows) while the target is inactive, behind the camera, farther than
// `maxDistance`, with `wholeOnScreen` not wholly on the screen (a label cut by
// the screen's edge), or, with `hideBehindSolids`, behind a solid collider that
// is not the target's own. Main thread only.

#include <glm/glm.hpp>

#include "engine/engine.h"

namespace cc {

class WorldLabel : public Component {
 public:
  Ref<Node> target;
  glm::vec3 offset{0.0f};
  float maxDistance = 45.0f;
  // Grows the element as the camera comes near: the scale at 10 units, inversely with the distance,
  // kept between minScale and maxScale.
  bool scaleWithDistance = true;
  float minScale = 0.35f, maxScale = 1.6f;
  bool hideBehindSolids = true;
  bool wholeOnScreen = true;

  void onLateFrame() override;
  static void describe(Describe<WorldLabel>& d);

  bool visible() const { return visible_; }

 private:
  void show(bool on);
  bool hidden(const glm::vec3& from, const glm::vec3& to, const Node& of) const;
  bool visible_ = true;
};

}  // namespace cc
