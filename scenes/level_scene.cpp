#include "scenes/level_scene.h"

#include <algorithm>

#include "engine/read_file.h"
#include "engine/ui/ui.h"
#include "quiz/category_math.h"
#include "quiz/orv_game_controller.h"
#include "quiz/question_file.h"
#include "scenes/portrait.h"
#include "scenes/quiz_scene.h"
#include "scenes/ui_build.h"
#include "world/build_list.h"
#include "world/level_climb.h"
#include "world/level_passage.h"
#include "world/level_source.h"

namespace cc {

using namespace build;

namespace {

// A fallback level plays a few questions of the general file, not all of them.
constexpr int kFallbackQuestions = 5;

// An arithmetic level climbs as the others do: a step of generated questions
// for each bonus step, the numbers widening and the time growing step by step,
// and more operations as the arithmetic levels go on (every tenth block).
QuestionList generated(Engine& e, int block, int arithmeticLevel) {
  Node& maker = e.createNode("Aritmetica");
  auto& math = maker.add<CategoryMath>();
  math.categoryName = "Aritmetica";
  math.totalLevels = climb::kSteps;
  math.questionsPerLevel = climb::kQuestionsPerStep;
  const int L = std::clamp(arithmeticLevel, 1, 10);
  math.numbersRange = 9 + 10 * (L - 1);
  math.numbersRangeIncrease = 5 * L;
  math.bonusPerQuestion = int(climb::stepBonus(block, 0));
  math.bonusIncrease = climb::kBonusPerStep;
  math.timePerQuestion = 10 + L;
  math.timeIncrease = 2;
  // Question numbers (1-based over the level) from which each operation may come.
  const int all = climb::kSteps * climb::kQuestionsPerStep;
  const int never = all + 1;
  math.useSubtractionAtLevel = L >= 2 ? 1 : climb::kQuestionsPerStep * 2 + 1;
  math.useMultiplicationAtLevel = L >= 4 ? 1 : L == 3 ? climb::kQuestionsPerStep * 2 + 1 : never;
  math.useDivisionAtLevel = L >= 7 ? 1 : L >= 5 ? climb::kQuestionsPerStep * 3 + 1 : never;
  math.CreateQuestions();
  return math.questions;
}

}  // namespace

QuestionList readQuestionList(Engine& e, const std::filesystem::path& path) {
  const FileContents text = readWholeFile(path);
  if (!text) {
    e.log().error("cannot read the question file: " + text.description(path));
    return makeQuestionList();
  }
  // The engine's settings: a question's picture or sound names one of the built-in resources.
  QuestionFileResult r = readQuestionFile(text.bytes, nullptr, false, e.service<QuestionFileSettings>());
  if (!r) {
    e.log().error(path.string() + ": " + r.message());
    return makeQuestionList();
  }
  return r.questions;
}

void EsitoLivello::describe(Describe<EsitoLivello>& d) {
  d.name("EsitoLivello").field("controller", &EsitoLivello::controller).field("block", &EsitoLivello::block);
}

void EsitoLivello::onFrame() {
  OrvGameController* c = controller.get();
  if (recorded_ == LevelPassage::Outcome::Won || !c || !c->isGameOver) return;
  const bool won = c->victoryCanvas && c->victoryCanvas->activeInHierarchy();
  const bool lost = c->gameOverCanvas && c->gameOverCanvas->activeInHierarchy();
  // The end screen comes after its delay; a loss is recorded once, and a
  // continue that goes on to win records the win over it.
  if (!won && (!lost || recorded_ == LevelPassage::Outcome::Lost)) return;
  recorded_ = won ? LevelPassage::Outcome::Won : LevelPassage::Outcome::Lost;
  LevelPassage& p = engine().service<LevelPassage>();
  if (p.block != block) return;  // not entered from the world (a test, a restart): nothing to take
  p.outcome = recorded_;
  engine().log().info("Blocco " + std::to_string(block) + (won ? ": livello vinto" : ": livello perso"));
}

OrvGameController& buildLevelScene(Engine& e, const std::filesystem::path& assetsDir, int block, QuestionList own) {
  const LevelSource source = levelSource(assetsDir, block);
  if (source.fallback && !own)
    e.log().warning("Blocco " + std::to_string(block) + ": " + levelFile(block) + " is missing, playing " +
                    (source.kind == LevelSource::Kind::File ? source.file : std::string("arithmetic questions")) +
                    " instead");
  QuizSceneOptions o;
  o.playerSlots = 1;
  o.pauseMenu = true;
  int limit = 0;
  if (own) {
    o.questions = std::move(own);
  } else if (source.kind == LevelSource::Kind::Arithmetic) {
    o.questions = generated(e, block, source.arithmeticLevel);
  } else {
    o.questions = readQuestionList(e, assetsDir / source.file);
    if (source.fallback) limit = kFallbackQuestions;
  }
  o.configure = [limit](OrvGameController& c) {
    c.mainMenuLevelName = scenes::kWorldName;
    c.numberOfPlayers = 1;
    // Each bonus step is finished by its right answers (the controller scales them by the players).
    c.questionsPerGroup = climb::kRightAnswersPerStep;
    // A level is its own set of questions, played through once: the memory of
    // questions asked elsewhere (the free quiz, other levels) would skip some
    // and, wrapping round, never let the level end.
    c.dontRepeatQuestions = false;
    if (limit > 0) c.questionLimit = limit;
  };
  OrvGameController& c = buildQuizScene(e, o);

  // The end screens lead back to the world.
  for (Node* s : {c.gameOverCanvas.get(), c.victoryCanvas.get()})
    if (s)
      if (Node* b = s->child("ButtonMenu"))
        if (Node* t = b->child("Text"))
          if (auto* text = t->get<Text>()) text->text = "Al mondo";
  if (Node* canvas = e.find(kQuizCanvas)) {
    // Top right, under the question count beside the pause button: the countdown holds the top left.
    Text& level =
        label(e, canvas, "Livello",
              {{1, 1},
               {-style::kMargin - 150,
                -style::kMargin - 60 - build::textHeight(style::kTextCaption, build::textScale(e), 2) / 2 - 40},
               {420, 70},
               {1, 0.5f}},
              "Blocco " + std::to_string(block), style::kTextCaption, kGold, TextAlign::MiddleRight);
    level.bold = true;
    // In a portrait window at the left of the question count's line.
    build::portrait(level.node(), {{0, 1}, {style::kMargin, -440}, {240, 60}, {0, 0.5f}});
  }

  auto& outcome = e.createNode("Esito").add<EsitoLivello>();
  outcome.controller = &c;
  outcome.block = block;
  return c;
}

}  // namespace cc
