#pragma once
// OrvAnimateUI: plays a panel's intro clip on real time, so a panel that opens
// while the game is paused (time scale 0) still animates in. The clip is posed
// by hand every frame (its state's time set, then sampled) on the object's own
// clip animation. Main thread only.

#include "engine/animation/animation.h"
#include "engine/engine.h"

namespace cc {

class OrvAnimateUI : public Component {
 public:
  AnimationClip introAnimation;
  bool playOnEnabled = true;
  Ref<Animation> animationObject;
  float animationTime = 0, currentTime = 0, previousTime = 0, deltaTime = 0;
  bool isAnimating = false;

  void onCreate() override;
  void onEnable() override;
  void onFrame() override;
  void PlayAnimation();
  static void describe(Describe<OrvAnimateUI>& d);
};

}  // namespace cc
