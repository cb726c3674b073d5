#pragma once
// The game's scenes around the quiz: the first scene (the first start, then on
// to the sign-in), the main menu (play the journey, ranking, a new journey
// behind a confirmation, the music switch, credits, the store page, quit, the
// running total, the free quiz and the list demo, the quick ranking, the
// account button and who is playing) and the small scenes of the
// journey's flow. Main thread only.

#include <string>

#include "engine/engine.h"
#include "engine/media/media.h"
#include "world/build_list.h"

namespace cc {

inline constexpr const char* kMenuScene = scenes::kMenuName;
inline constexpr const char* kMenuCanvas = "MenuCanvas";
// Paths of the menu's buttons.
inline constexpr const char* kMenuPlay = "MenuCanvas/ButtonPlay";
inline constexpr const char* kMenuFreeQuiz = "MenuCanvas/ButtonQuiz";
inline constexpr const char* kMenuNewJourney = "MenuCanvas/ButtonNewJourney";
inline constexpr const char* kMenuConfirmYes = "ConfermaCanvas/Finestra/ButtonYes";
inline constexpr const char* kMenuConfirmNo = "ConfermaCanvas/Finestra/ButtonNo";
inline constexpr const char* kEndOfJourneyCanvas = "FineViaggioCanvas";
inline constexpr const char* kEndOfJourneyButton = "FineViaggioCanvas/Pannello/ButtonNuovoViaggio";
inline constexpr const char* kNewJourneyQuestion = "Vuoi davvero ricominciare il viaggio?";

struct MenuSceneOptions {
  std::string quizScene = scenes::kFreeQuizName;
  std::string listScene = scenes::kListDemoName;
  SoundClip music;  // the menu's background music; null: none
};

// The first scene: writes a new journey on a device's first start and loads
// the scene at `nextIndex` at the end of its first frame.
void buildBootScene(Engine& e, int nextIndex);
// What the first scene shows: the backdrop and the game's name.
void buildBootScreen(Engine& e);
void buildMenuScene(Engine& e, const MenuSceneOptions& options);
// A new journey: the reset with the 101 blocks it writes, then the menu.
void buildResetScene(Engine& e);
// The end of the journey: a celebration with the journey's total; its
// "Nuovo viaggio" starts a new journey, then the menu.
void buildEndOfJourneyScene(Engine& e);
// Stand-ins until the real scenes join the build list: the sign-in moves on to
// the menu at once, the ranking shows a title and a way back.
void buildSignInPlaceholder(Engine& e);
void buildRankingPlaceholder(Engine& e);

// Loads a scene by build index when it starts: the first scenes use it to move on.
class GoToScene : public Component {
 public:
  int sceneIndex = scenes::kMenu;
  void onStart() override { engine().scenes().load(sceneIndex); }
  static void describe(Describe<GoToScene>& d) { d.name("GoToScene").field("sceneIndex", &GoToScene::sceneIndex); }
};

}  // namespace cc
