#pragma once
// OrvToggleSound: a button that switches the volume of a tagged object's audio
// source between `volumeOn` and `volumeOff`, keeps the choice in the preference
// store under `playerPref` (so it survives restarts) and shows itself dimmed
// while the volume is anything but `volumeOn`. With captions set, the button's
// "Text" child says the state in words too. Main thread only.

#include <string>

#include "engine/engine.h"

namespace cc {

class OrvToggleSound : public Component {
 public:
  std::string soundObjectTag = "GameController";
  Ref<Node> soundObject;
  std::string playerPref = "SoundVolume";
  float currentState = 1;
  float volumeOn = 1;
  float volumeOff = 0;
  std::string captionOn;
  std::string captionOff;

  void onCreate() override;
  void ToggleSound();
  void SetSound();
  void StartSound();
  static void describe(Describe<OrvToggleSound>& d);

 private:
  void findSoundObject();
};

}  // namespace cc
