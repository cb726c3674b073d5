#pragma once
// Starts the social-network SDK: at creation and again when its scene starts.
// An initialised SDK only hears that the app is active; otherwise it is
// initialised, and its screens pause the game (time scale 0) while they cover
// it. Main thread only.

#include <functional>

#include "engine/engine.h"

namespace cc {

class AvvioFacebook : public Component {
 public:
  void onCreate() override { startSdk(); }
  void onStart() override { startSdk(); }
  static void describe(Describe<AvvioFacebook>& d);

 private:
  void startSdk();
};

// What the social-network SDK's hide-game callback does: the game pauses while it is hidden.
std::function<void(bool shown)> pauseWhileHidden(Engine& e);

}  // namespace cc
