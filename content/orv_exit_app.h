#pragma once
// OrvExitApp: the button that quits the game. Main thread only.

#include "engine/engine.h"

namespace cc {

class OrvExitApp : public Component {
 public:
  void ExitApp();
  static void describe(Describe<OrvExitApp>& d);
};

}  // namespace cc
