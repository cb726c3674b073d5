#include "content/orv_animate_ui.h"

namespace cc {

void OrvAnimateUI::describe(Describe<OrvAnimateUI>& d) {
  d.name("OrvAnimateUI")
      .field("introAnimation", &OrvAnimateUI::introAnimation)
      .field("playOnEnabled", &OrvAnimateUI::playOnEnabled)
      .field("animationObject", &OrvAnimateUI::animationObject)
      .field("animationTime", &OrvAnimateUI::animationTime)
      .field("currentTime", &OrvAnimateUI::currentTime)
      .field("previousTime", &OrvAnimateUI::previousTime)
      .field("deltaTime", &OrvAnimateUI::deltaTime)
      .field("isAnimating", &OrvAnimateUI::isAnimating)
      .method("PlayAnimation", &OrvAnimateUI::PlayAnimation);
}

void OrvAnimateUI::onCreate() {
  currentTime = previousTime = float(engine().time().realNow());
  animationObject = get<Animation>();
}

void OrvAnimateUI::onEnable() {
  if (playOnEnabled) PlayAnimation();
}

void OrvAnimateUI::PlayAnimation() {
  if (!introAnimation) return;
  animationTime = 0;
  currentTime = previousTime = float(engine().time().realNow());
  isAnimating = true;
  if (!animationObject) return;
  if (!animationObject->state(introAnimation->name)) animationObject->addClip(introAnimation);
  animationObject->play(introAnimation->name);
}

void OrvAnimateUI::onFrame() {
  if (!introAnimation || !isAnimating) return;
  currentTime = float(engine().time().realNow());
  deltaTime = currentTime - previousTime;
  previousTime = currentTime;
  AnimationState* state = animationObject ? animationObject->state(introAnimation->name) : nullptr;
  if (state) {
    state->time = animationTime;
    animationObject->sample();
  }
  animationTime += deltaTime;
  const float length = introAnimation->length;
  if (animationTime >= length) {
    if (state) {
      state->time = length;
      animationObject->sample();
    }
    isAnimating = false;
  }
}

}  // namespace cc
