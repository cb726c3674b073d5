#pragma once
// Builds the quiz level of block n: the quiz scene with that level's questions
// (its own question file, or the arithmetic generator for 10, 20, ... 100; a
// fallback until its file exists), a title naming the block, and the end
// screens' way back to the world. The level records its end (won or lost) for
// the world, which takes the block after a victory. Main thread only; call it
// from a scene builder.

#include <filesystem>

#include "engine/engine.h"
#include "quiz/records.h"
#include "world/level_passage.h"

namespace cc {

class OrvGameController;

// The questions of a question file; an unreadable file logs an error and gives none.
QuestionList readQuestionList(Engine& e, const std::filesystem::path& path);

// Watches the level's controller and records how the run ended, once.
class EsitoLivello : public Component {
 public:
  Ref<OrvGameController> controller;
  int block = 0;
  void onFrame() override;
  static void describe(Describe<EsitoLivello>& d);

 private:
  LevelPassage::Outcome recorded_ = LevelPassage::Outcome::None;
};

// `own`: the questions the level plays in place of its own (a journey of the player's own questions).
OrvGameController& buildLevelScene(Engine& e, const std::filesystem::path& assetsDir, int block,
                                   QuestionList own = nullptr);

}  // namespace cc
