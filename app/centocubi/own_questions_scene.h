#pragma once
// "Le tue domande": the player picks a question file of their own, from the
// data folder's "domande" folder or the folder the game was started in, and
// plays it as a free quiz or as a journey of its own. A file that cannot be
// played says why on the screen (the file, the line, what is wrong).
// Main thread only; for scene builders.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "quiz/records.h"
#include "world/build_list.h"

namespace cc {

inline constexpr const char* kOwnQuestionsScene = scenes::kOwnQuestionsName;
inline constexpr const char* kOwnQuestionsCanvas = "DomandeCanvas";
inline constexpr size_t kOwnQuestionsShown = 5;  // files listed at once, a page

// The questions the player picked for the free quiz (an engine service): the
// free quiz plays these while they are set.
struct OwnQuizChoice {
  QuestionList questions;
  std::string name;
};

// What the screen shows when it opens: a message left by a start with a bad file.
struct OwnQuestionsNotice {
  std::string message;
};

struct OwnQuestionsSceneOptions {
  std::vector<std::filesystem::path> folders;  // where question files are looked for
  // Plays a file as a journey of its own; empty: the screen offers no journey.
  std::function<void(Engine&, const std::filesystem::path&)> playJourney;
};

// The question files of `folders`, by name, each once.
std::vector<std::filesystem::path> questionFilesIn(const std::vector<std::filesystem::path>& folders);

void buildOwnQuestionsScene(Engine& e, const OwnQuestionsSceneOptions& options);

}  // namespace cc
