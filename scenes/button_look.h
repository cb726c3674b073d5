#pragma once
// How every button of the game answers the player: it sinks a little while
// pressed and lifts back when let go, grows a touch under the pointer, and
// taps (the screen draws the keyboard's focus ring round it, following its corners). The size changes
// ease over real time (a paused game's buttons still move) and stay off with
// reduced motion. Main thread only.

#include "engine/component.h"
#include "engine/media/media.h"
#include "engine/ui/ui.h"

namespace cc {

class ButtonLook : public Component {
 public:
  Ref<Image> face;  // the button's card
  SoundClip tap;    // played on the "Sound" object when clicked
  float pressedScale = 0.95f, hoverScale = 1.03f;

  void onStart() override;
  void onLateFrame() override;
  static void describe(Describe<ButtonLook>& d);

 private:
  float scale_ = 1, written_ = 1;
};

}  // namespace cc
