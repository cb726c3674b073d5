#pragma once
// ArrowAnimation: a flipbook of child objects, one shown at a time, paced by
// the engine's rendered-frame count: `frameSpeed` rendered frames per frame
// object, after `frameOffset` of them. An optional ring shows during the
// first three frames. Once past its end a non-looping flipbook removes its
// own object (two flipbook frames later); a looping one restarts its count
// instead and never removes itself. Main thread only.

#include <vector>

#include "engine/engine.h"

namespace cc {

class ArrowAnimation : public Component {
 public:
  std::vector<Ref<Node>> frames;
  Ref<Node> circle;
  float pacing = 0;
  int currentFrame = 0;
  int previousFrame = 0;
  float frameOffset = 0;
  float frameSpeed = 10;
  float startFrame = 0;
  float timeLoop = 0;
  bool loop = false;

  void onStart() override;
  void onFrame() override;
  static void describe(Describe<ArrowAnimation>& d);
};

}  // namespace cc
