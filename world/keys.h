#pragma once
// Every save-store root and key and every preference key of the game, with the
// type the game reads it as, and the few values it gives them. Components name
// stored values only through these constants and builders, never by hand: a
// misspelt key would silently read as absent.
// Not the stores themselves (engine/store/) nor the initial journey state.
// Threads: constants only.

#include <cstdint>
#include <string>
#include <string_view>

namespace cc::keys {

// A key inside a save-store root; T is the type it is read as.
template <class T>
struct SaveKey {
  using Value = T;
  std::string_view root;
  std::string_view key;
};

// A preference key; T is its type. An absent integer reads as 0, an absent text as "".
template <class T>
struct PreferenceKey {
  using Value = T;
  std::string_view name;
};

// ---- save store ---------------------------------------------------------------

// 1 once the first start has written the initial journey state; never cleared.
inline constexpr SaveKey<int32_t> primoLogin{"PrimoLogin", "PrimoLogin"};
inline constexpr int32_t firstStartDone = 1;

// One root per block, "Blocco0" ... "Blocco100" (decimal, no leading zeros),
// each holding "Presenza": 1 present in the world, 0 taken.
inline constexpr std::string_view blockRootPrefix = "Blocco";
inline constexpr int firstBlock = 0;
inline constexpr int lastBlock = 100;
inline constexpr int blockRootCount = lastBlock - firstBlock + 1;  // 101
inline constexpr std::string_view presenza = "Presenza";
inline constexpr int32_t blockPresent = 1;
inline constexpr int32_t blockTaken = 0;
std::string blockRoot(int number);  // "Blocco" + number
// The root of a block object: the object's name ("Blocco7").
inline constexpr SaveKey<int32_t> presenceIn(std::string_view blockRootName) { return {blockRootName, presenza}; }

// Where the character stood at its last block: floats from the block save,
// integer 0 in the initial journey state; read as floats.
inline constexpr SaveKey<float> posizioneX{"PosizioneX", "X"};
inline constexpr SaveKey<float> posizioneY{"PosizioneY", "Y"};
inline constexpr SaveKey<float> posizioneZ{"PosizioneZ", "Z"};

// Running total of quiz points over the journey: integer 0 at a new journey,
// a float sum after a quiz; read as an integer.
inline constexpr SaveKey<int32_t> punteggioSalvato{"VariabilePunteggio", "PunteggioSalvato"};

// The player in the online ranking, written as texts by the ranking screen.
// The score text is read as an integer; the place as text and as an integer
// (its "Out Ranking" does not read as one).
inline constexpr SaveKey<std::string> punteggioGiocatore{"PunteggioGiocatore", "PunteggioGiocatore"};
inline constexpr SaveKey<std::string> posizioneGiocatore{"PosizioneGiocatore", "PosizioneGiocatore"};
inline constexpr std::string_view outRanking = "Out Ranking";

// ---- preference store -----------------------------------------------------------

// 0 (absent): no block was ever taken on this device; the block save writes 6.
inline constexpr PreferenceKey<int32_t> avvio{"Avvio"};
inline constexpr int32_t avvioProgressSaved = 6;

// Menu music: 0 on (also when absent), 1 off.
inline constexpr PreferenceKey<int32_t> toggleSuono{"ToggleSuono"};
inline constexpr int32_t musicOn = 0;
inline constexpr int32_t musicOff = 1;
// The menu switch's state: "true" after it turned the music off; anything else counts as "false".
inline constexpr PreferenceKey<std::string> interruttoreIsShowing{"InterruttoreisShowing"};
inline constexpr std::string_view switchTrue = "true";
inline constexpr std::string_view switchFalse = "false";

// 1 once this device wrote the online record after a social-network / platform-account sign-in.
inline constexpr PreferenceKey<int32_t> primoAvvioDbSocial{"1AvvioDBFF"};
inline constexpr PreferenceKey<int32_t> primoAvvioDbPlatform{"1AvvioDBFG"};
inline constexpr int32_t recordCreated = 1;

// Best score of a quiz scene (float): the scene's name + "HighScore".
inline constexpr std::string_view highScoreSuffix = "HighScore";
std::string highScoreKey(std::string_view sceneName);
// The key a level lock reads unless configured otherwise.
inline constexpr std::string_view defaultLockLevelKey = "CS_GameHighScore";

// A won category (integer 1): the category's name + "Completed".
inline constexpr std::string_view completedSuffix = "Completed";
inline constexpr int32_t categoryCompleted = 1;
std::string completedKey(std::string_view categoryName);

// A question already asked (integer 1; only its presence is read): the question's text itself.
inline constexpr int32_t questionAsked = 1;
inline std::string askedKey(std::string_view questionText) { return std::string(questionText); }

// The volume chosen with a sound toggle (float), under the toggle's configured key.
inline constexpr std::string_view defaultSoundToggleKey = "SoundVolume";

}  // namespace cc::keys
