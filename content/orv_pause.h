#pragma once
// OrvPause: pauses the game by setting the time scale to 0 and resumes it at
// the scale it had. A scene never starts frozen: a second pause keeps the
// scale of the first, a resume never restores 0, and a pause that is still
// on when its object is hidden or its scene goes away is resumed then.
// Main thread only.

#include "engine/engine.h"

namespace cc {

class OrvPause : public Component {
 public:
  float prevTimeScale = 1;  // time scale before pausing
  bool pauseOnStart = true;

  void onStart() override;
  void onDisable() override;
  void onDestroy() override;
  void Pause();
  void Resume();
  bool paused() const { return paused_; }
  static void describe(Describe<OrvPause>& d);

 private:
  bool paused_ = false;
};

}  // namespace cc
