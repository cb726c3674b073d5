#pragma once
// The game's scenes around the quiz: the first scene (the first start, then on
// to the sign-in), the main menu (play the journey first, then the free quiz
// and the ranking, then a new journey behind a confirmation, the settings, the
// music switch, credits, "Extra" and quit; the running total, the account
// button and who is playing; in "Extra" the store page, the cube playground,
// the list demo and the quick ranking) and the small scenes of the journey's
// flow. Main thread only.

#include <string>

#include "engine/engine.h"
#include "engine/media/media.h"
#include "engine/ui/ui.h"
#include "world/build_list.h"

namespace cc {

inline constexpr const char* kMenuScene = scenes::kMenuName;
inline constexpr const char* kMenuCanvas = "MenuCanvas";
// Paths of the menu's buttons.
inline constexpr const char* kMenuPlay = "MenuCanvas/ButtonPlay";
inline constexpr const char* kMenuFreeQuiz = "MenuCanvas/ButtonQuiz";
inline constexpr const char* kMenuNewJourney = "MenuCanvas/ButtonNewJourney";
inline constexpr const char* kMenuExtra = "MenuCanvas/ButtonExtra";
// The "Extra" panel that the menu's "Extra" opens, and the column of its entries.
inline constexpr const char* kExtraCanvas = "ExtraCanvas";
inline constexpr const char* kExtraEntries = "ExtraCanvas/Finestra/Voci";
// The credits, shown and hidden by "Crediti" and by their own "Chiudi".
inline constexpr const char* kCreditsCanvas = "CreditiCanvas";
inline constexpr const char* kMenuConfirmYes = "ConfermaCanvas/Finestra/Pulsanti/ButtonYes";
inline constexpr const char* kMenuConfirmNo = "ConfermaCanvas/Finestra/Pulsanti/ButtonNo";
inline constexpr const char* kEndOfJourneyCanvas = "FineViaggioCanvas";
inline constexpr const char* kEndOfJourneyButton = "FineViaggioCanvas/Pannello/ButtonNuovoViaggio";
inline constexpr const char* kNewJourneyQuestion = "Vuoi davvero ricominciare il viaggio?";
// The question before leaving the game, from "Esci" or Escape on the menu.
inline constexpr const char* kExitCanvas = "UscitaCanvas";
inline constexpr const char* kExitQuestion = "Vuoi uscire dal gioco?";
inline constexpr const char* kExitYes = "UscitaCanvas/Finestra/Pulsanti/ButtonYes";
inline constexpr const char* kExitNo = "UscitaCanvas/Finestra/Pulsanti/ButtonNo";
// "Valuta il gioco" away from a phone: a card that says what it would do there.
inline constexpr const char* kRateCanvas = "ValutaCanvas";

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
// Adds an entry at the end of the menu's "Extra" panel while the menu is built
// (after buildMenuScene's panel exists): a button the caller gives its action.
Button& addExtraEntry(Engine& e, const char* name, const char* caption);
// A new journey: the reset with the 101 blocks it writes, then the menu.
void buildResetScene(Engine& e);
// The end of the journey: a celebration with the journey's total; its
// "Nuovo viaggio" starts a new journey, then the menu.
void buildEndOfJourneyScene(Engine& e);
// Stand-ins until the real scenes join the build list: the sign-in moves on to
// the menu at once, the ranking shows a title and a way back.
void buildSignInPlaceholder(Engine& e);
void buildRankingPlaceholder(Engine& e);

// Escape, or the pad's B, when no panel on screen takes it for itself: back
// to the menu, and on the menu the question whether to leave the game.
void goBack(Engine& e);

// Loads a scene by build index when it starts: the first scenes use it to move on.
class GoToScene : public Component {
 public:
  int sceneIndex = scenes::kMenu;
  void onStart() override { engine().scenes().load(sceneIndex); }
  static void describe(Describe<GoToScene>& d) { d.name("GoToScene").field("sceneIndex", &GoToScene::sceneIndex); }
};

}  // namespace cc
