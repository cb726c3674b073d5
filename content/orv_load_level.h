#pragma once
// OrvLoadLevel: the buttons that leave a screen after a click sound: open an
// address, load a scene by name, reload the active scene, or start the quiz
// ("StartGame" to the object tagged "GameController"). Leaving always sets the
// time scale back to 1 first, so a press made while paused still goes ahead
// and the next scene does not start frozen. Main thread only.

#include <string>

#include "engine/engine.h"
#include "engine/media/media.h"

namespace cc {

class OrvLoadLevel : public Component {
 public:
  float loadDelay = 1;  // seconds of game time between the click and the action
  std::string urlName;
  std::string levelName;
  SoundClip soundLoad;
  std::string soundSourceTag = "GameController";
  Ref<Node> soundSource;
  Ref<Node> gameController;

  void onStart() override;
  void LoadURL();
  void LoadLevel();
  void RestartLevel();
  void StartGame();
  static void describe(Describe<OrvLoadLevel>& d);

  // The actions themselves, run by name after the delay.
  void LoadURLNow();
  void LoadLevelNow();
  void RestartLevelNow();

 private:
  void leaveAfterDelay(const char* action);
};

}  // namespace cc
