#pragma once
// TastiMondo: while the world is on screen the keys walk the character, so
// the UI selection keeps out of them (the arrows, Enter and Space would move
// and press the world's buttons); Escape or a controller's B goes back to the
// main menu. The selection comes back with the next scene. Main thread only.

#include "engine/engine.h"

namespace cc {

class TastiMondo : public Component {
 public:
  void onEnable() override;
  void onDisable() override;
  void onFrame() override;
  static void describe(Describe<TastiMondo>& d);

 private:
  bool navigationWasOn_ = false;
};

}  // namespace cc
