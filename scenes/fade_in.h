#pragma once
// Fades its node's subtree in whenever the node comes on (a scene's first
// frame, an overlay shown): the canvas group's alpha climbs from 0 to 1 over
// real time, so a paused game's overlays fade too. Main thread only.

#include "engine/component.h"
#include "scenes/style.h"

namespace cc {

class FadeIn : public Component {
 public:
  float duration = style::kFade;
  void onEnable() override;
  void onFrame() override;
  static void describe(Describe<FadeIn>& d);

 private:
  float elapsed_ = 0;
};

}  // namespace cc
