#pragma once
// The build list of the game's scenes in one place: the build indices the code
// addresses, the names of the scenes reached by name, and the scene changes
// the game's components ask for. Every scene change goes through these calls,
// so the flow between scenes can be read here. The builders themselves are
// registered by scenes/build_list.h in this order.
// Main thread only.

#include <string>

#include "engine/engine.h"

namespace cc::scenes {

// Build indices fixed by the code.
inline constexpr int kFirst = 0;           // the first scene: first start, then on to the menu
inline constexpr int kSignIn = 1;          // sign-in, when no account is remembered
inline constexpr int kMenu = 2;            // the main menu
inline constexpr int kWorld = 3;           // the block world
inline constexpr int kReset = 4;           // a new journey, then the menu
inline constexpr int kRanking = 5;         // the online ranking
inline constexpr int kFirstLevel = 6;      // quiz level n is at kFirstLevel + n - 1
inline constexpr int kEndOfJourney = 106;  // after the last block: a new journey, then the menu

inline constexpr const char* kFirstName = "Avvio";
inline constexpr const char* kSignInName = "Accesso";
inline constexpr const char* kMenuName = "CS_StartMenu";
inline constexpr const char* kWorldName = "Mondo";
inline constexpr const char* kResetName = "NuovoViaggio";
inline constexpr const char* kRankingName = "Classifica";
inline constexpr const char* kEndOfJourneyName = "FineViaggio";
// Scenes after the fixed ones: the free quiz and the list demo.
inline constexpr const char* kFreeQuizName = "CS_Quiz";
inline constexpr const char* kListDemoName = "ListaDemo";
// "Le tue domande": the player's own question files, picked to play.
inline constexpr const char* kOwnQuestionsName = "LeTueDomande";

inline constexpr int kLevels = 100;
// "Livello7" for block 7 (1 ... 100).
std::string levelName(int block);
int levelIndex(int block);

// The scene changes, each effective at the end of the frame.
void goToFirst(Engine& e);
void goToSignIn(Engine& e);
void goToMenu(Engine& e);
void goToWorld(Engine& e);
void goToReset(Engine& e);
void goToRanking(Engine& e);
void goToEndOfJourney(Engine& e);
void goToLevel(Engine& e, int block);
// A background load of a fixed scene, held until released.
SceneLoad loadHeld(Engine& e, int index);

}  // namespace cc::scenes
