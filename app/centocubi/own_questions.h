#pragma once
// A player's own question file, played in place of the game's: in the game's
// own format, or in one of the formats authors already keep (Aiken, GIFT,
// Moodle XML) through the importers. Pictures a file carries come with it;
// pictures beside the file (an "Images" folder) are found before the game's.
// Main thread only when the settings look in an engine's resources.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "quiz/question_file.h"
#include "quiz/records.h"

namespace cc {

struct OwnQuestions {
  std::filesystem::path file;
  QuestionList questions;             // empty when nothing can be played
  std::vector<std::string> problems;  // "domande.gift:3: warning: ...", in the file's order
  // When nothing can be played: what the player reads (the file, the line, what is wrong).
  std::string failure;
  explicit operator bool() const { return failure.empty(); }
};

// `settings`: the lookups of the game's own pictures and sounds (an engine's, or none).
OwnQuestions readOwnQuestions(const QuestionFileSettings& settings, const std::filesystem::path& file);

// Writes the problems and the failure to the engine's log.
void logOwnQuestions(Engine& e, const OwnQuestions& own);

// Whether a file is named as a question file the game can read and its start
// looks like one (a ".txt" is also any other text: notes, a README).
bool looksLikeQuestionFile(const std::filesystem::path& file);

}  // namespace cc
