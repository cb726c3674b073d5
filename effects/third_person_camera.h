#pragma once
// Keeps a third-person camera behind its pivot without passing through walls:
// every late frame it casts a ray from the pivot towards the camera's wanted
// place (`offset` in the pivot's space) and, when something solid is in the
// way (a hedge, a hill), puts the camera just in front of it. Triggers and the
// colliders of the followed character (tag `ignoreTag`) do not count. It never
// goes lower than `lowest` above `feet` (the character's knees), however far
// the pivot looks up. It looks the way the pivot looks, tilted down by `tilt` so
// the ground ahead of the character shows. Main thread only.

#include <glm/glm.hpp>
#include <string>

#include "engine/engine.h"

namespace cc {

class ThirdPersonCamera : public Component {
 public:
  Ref<Node> pivot;                     // the camera's node is placed relative to it
  glm::vec3 offset{0.0f, 2.0f, 6.5f};  // behind (+z) and above the pivot
  float tilt = 12.0f;                  // degrees it looks down past the pivot's own pitch
  float margin = 0.3f;                 // kept between the camera and a wall
  float nearest = 0.8f;                // the camera never comes closer to the pivot
  std::string ignoreTag = "Giocatore";
  Ref<Node> feet;        // the followed character, its origin at its feet; null: no floor
  float lowest = 0.55f;  // the camera stays this far above the feet

  float distance() const { return distance_; }  // from the pivot, now

  void onLateFrame() override;
  static void describe(Describe<ThirdPersonCamera>& d);

 private:
  float distance_ = 0;
};

}  // namespace cc
