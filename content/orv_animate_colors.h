#pragma once
// OrvAnimateColors: cycles the colour of its object's texts and images through
// a list, stepping to the next colour every `changeTime` seconds of game time
// and blending towards it at `changeSpeed` per second. Paused, it holds the
// first colour (or a new random one every frame). Main thread only.

#include <vector>

#include "engine/color.h"
#include "engine/engine.h"

namespace cc {

class OrvAnimateColors : public Component {
 public:
  std::vector<Color> colorList;
  int colorIndex = 0;  // the colour being approached
  float changeTime = 1;
  float changeTimeCount = 0;
  float changeSpeed = 1;
  bool isPaused = false;
  bool isLooping = true;
  bool randomColor = false;

  void onStart() override { SetColor(); }
  void onFrame() override;
  void SetColor();
  void Pause(bool paused) { isPaused = paused; }
  static void describe(Describe<OrvAnimateColors>& d);
};

}  // namespace cc
