#include "content/orv_pause.h"

namespace cc {

void OrvPause::describe(Describe<OrvPause>& d) {
  d.name("OrvPause")
      .field("prevTimeScale", &OrvPause::prevTimeScale)
      .field("pauseOnStart", &OrvPause::pauseOnStart)
      .method("Pause", &OrvPause::Pause)
      .method("Resume", &OrvPause::Resume);
}

void OrvPause::onStart() {
  if (pauseOnStart) Pause();
}

void OrvPause::Pause() {
  Time& time = engine().time();
  // Pausing a paused game must not remember 0 as the scale to go back to.
  if (time.scale() > 0) prevTimeScale = float(time.scale());
  time.setScale(0);
  paused_ = true;
}

void OrvPause::Resume() {
  engine().time().setScale(prevTimeScale > 0 ? prevTimeScale : 1.0);
  paused_ = false;
}

// Time scale belongs to the engine and outlives the scene: a pause left on
// would freeze whatever comes next.
void OrvPause::onDisable() {
  if (paused_) Resume();
}

void OrvPause::onDestroy() {
  if (paused_) Resume();
}

}  // namespace cc
