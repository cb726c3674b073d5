#pragma once
// The game's scenes around the quiz: the first scene (the first start, then
// on to the menu), the main menu (play, the list demo, quit, the running total,
// the ad facade and the music) and the names they go by. Main thread only.

#include <string>

#include "engine/engine.h"
#include "engine/media/media.h"

namespace cc {

inline constexpr const char* kMenuScene = "CS_StartMenu";
inline constexpr const char* kMenuCanvas = "MenuCanvas";

struct MenuSceneOptions {
  std::string quizScene = "CS_Quiz";
  std::string listScene = "ListaDemo";
  SoundClip music;  // carried over scene loads; null: none
};

// The first scene: writes a new journey on a device's first start and loads
// the scene at `nextIndex` (the menu) at the end of its first frame.
void buildBootScene(Engine& e, int nextIndex);
void buildMenuScene(Engine& e, const MenuSceneOptions& options);

// Loads a scene by build index when it starts: the first scenes use it to move on.
class GoToScene : public Component {
 public:
  int sceneIndex = 2;
  void onStart() override { engine().scenes().load(sceneIndex); }
  static void describe(Describe<GoToScene>& d) { d.name("GoToScene").field("sceneIndex", &GoToScene::sceneIndex); }
};

}  // namespace cc
