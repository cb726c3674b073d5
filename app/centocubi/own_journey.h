#pragma once
// A journey of the player's own questions: the file's questions laid over the
// hundred blocks, easiest first (by their bonus, or in their order when they
// all have the same), each level climbing its bonus steps as the game's own
// levels do. Its progress lives in a folder of its own inside the data folder,
// one per question file, so the game's own journey is never touched.
// Threads: any (pure functions).

#include <filesystem>

#include "quiz/records.h"

namespace cc {

// "<data>/viaggi/<name of the file>-<8 hex digits of its full path>".
std::filesystem::path ownJourneyFolder(const std::filesystem::path& dataDir, const std::filesystem::path& file);

// The questions of block `block` (1 ... 100): copies, each carrying its step's
// bonus; a file with fewer questions than a level asks repeats them.
QuestionList ownLevelQuestions(const QuestionArray& all, int block);

}  // namespace cc
