#pragma once
// A screen laid out for the player's text size when it was built: when the
// size changes (on the settings screen, over it), the scene is loaded again
// once the settings screen closes, so every text gets its room at the new
// size. Main thread only.

#include "engine/component.h"

namespace cc {

class RebuildOnTextSize : public Component {
 public:
  float builtFor = 1;  // the text scale the screen was laid out for
  void onCreate() override;
  void onFrame() override;
  static void describe(Describe<RebuildOnTextSize>& d);
};

}  // namespace cc
