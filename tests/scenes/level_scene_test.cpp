// A block's quiz level as the world opens it: a climb of bonus steps, each
// finished by three right answers, its count on screen ("Gradino 1 di 2 · ✓
// 0/3") holding to what the level asks; its pictures and sounds
// shown and played; a time-up that says so with the right answer; the end
// cards' counts; and a continue that goes on to win takes the block.
#include "scenes/level_scene.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/audio/audio_source.h"
#include "engine/resources/resources.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"
#include "quiz/orv_game_controller.h"
#include "scenes/quiz_scene.h"
#include "world/level_climb.h"
#include "world/level_passage.h"

using namespace cc;

namespace {

// Two steps of four questions (bonus 10, then 14) of three answers; the first shows a
// flag and has a follow-up, the second rings.
const std::filesystem::path kClimb = std::filesystem::path(FIXTURES) / "climb";

struct Level {
  cc::testing::TestGame game;
  Engine& e = game.engine();
  OrvGameController* c = nullptr;

  explicit Level(int block = 1, std::filesystem::path assets = kClimb) {
    e.service<UIScreen>().size = {1280, 720};
    e.provide(std::make_unique<Resources>(e, assets));
    e.service<LevelPassage>().block = block;  // entered from the world
    game.loadScene("Livello", [block, assets](Engine& en) { buildLevelScene(en, assets, block); });
    c = e.findComponent<OrvGameController>();
  }
  std::string text(const std::string& path) {
    Node* n = e.find(path);
    return n && n->activeInHierarchy() && n->get<Text>() ? n->get<Text>()->text : "";
  }
  std::string progress() { return text(std::string(kQuizCanvas) + "/Progress"); }
  // Waits for the next question to open, going on past a follow-up by "Avanti" as a player does.
  bool open() {
    const std::string next = std::string(kQuizCanvas) + "/QuestionPanel/ButtonContinue";
    for (int i = 0; i < 2; ++i) {
      if (!game.until([&] { return (c->askingQuestion && c->timerRunning) || shown(next.c_str()); }, 600)) return false;
      if (c->askingQuestion) break;
      game.frames(10);
      tapPath(e, next);
    }
    return game.until([&] { return c->askingQuestion && c->timerRunning; }, 600) && (game.frames(40), true);
  }
  const Question& question() { return *c->questionAt(c->currentQuestion); }
  int slotOf(bool right) {
    const Question& q = question();
    for (size_t i = 0; i < q.answers.size(); ++i)
      if (q.answers[i].isCorrect == right && c->answerObjects[i]->get<Button>()->isInteractable()) return int(i);
    return -1;
  }
  // Answers the open question, right or wrong, by a tap on its card.
  void answer(bool right) {
    ASSERT_TRUE(open());
    ASSERT_TRUE(tapPath(e, answerSlotPath(slotOf(right))));
    game.frames(1);
  }
  bool shown(const char* screen) {
    Node* n = e.find(screen);
    return n && n->activeInHierarchy();
  }
};

TEST(LevelScene, EachStepIsFinishedByThreeRightAnswersAndTheLadderSaysWhereTheLevelStands) {
  Level l;
  ASSERT_TRUE(l.open());
  EXPECT_EQ(l.progress(), "Gradino 1 di 2 · ✓ 0/3");
  l.answer(true);
  l.answer(false);  // a miss costs nothing of the step
  l.answer(false);  // the second miss closes the question
  ASSERT_TRUE(l.open());
  EXPECT_EQ(l.progress(), "Gradino 1 di 2 · ✓ 1/3");
  l.answer(true);
  l.answer(true);
  ASSERT_TRUE(l.open());
  EXPECT_EQ(l.progress(), "Gradino 2 di 2 · ✓ 0/3") << "three right answers finish the step";
  EXPECT_EQ(l.question().bonus, 14);
  for (int i = 0; i < 3; ++i) l.answer(true);
  ASSERT_TRUE(l.game.until([&] { return l.shown(kVictoryCanvas); }, 600));
  l.game.frames(2);
  EXPECT_EQ(l.c->correctAnswers, 6);
  EXPECT_EQ(l.c->questionsShown, 7);
  EXPECT_EQ(l.text(std::string(kVictoryCanvas) + "/TextAnswers"), "Risposte giuste: 6 su 7");
}

// Misses that use up a step's questions do not end the step short: it comes
// round to the questions not yet answered right.
TEST(LevelScene, AStepThatRunsOutOfQuestionsComesRoundToThoseNotAnsweredRight) {
  Level l;
  l.c->lives = 9;  // before the start: misses enough to use up the step
  std::set<std::string> right;
  l.answer(true);
  right.insert(l.c->questionAt(l.c->currentQuestion)->question);
  for (int i = 0; i < 3; ++i) {
    l.answer(false);
    l.answer(false);
  }
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(l.open());
    EXPECT_EQ(l.question().bonus, 10);
    EXPECT_EQ(right.count(l.question().question), 0u) << "a question already answered right comes again";
    right.insert(l.question().question);
    l.answer(true);
  }
  ASSERT_TRUE(l.open());
  EXPECT_EQ(l.progress(), "Gradino 2 di 2 · ✓ 0/3");
}

TEST(LevelScene, TheLevelsPicturesShowAndItsSoundsPlay) {
  Level l;
  l.c->randomizeQuestions = false;  // before the start: the flag first, the bell second
  ASSERT_TRUE(l.open());
  ASSERT_EQ(l.question().question, "Di quale Paese è questa bandiera?");
  Node* picture = l.e.find(std::string(kQuizCanvas) + "/QuestionPanel/Image");
  ASSERT_TRUE(picture && picture->activeInHierarchy());
  ASSERT_NE(picture->get<Image>()->picture, nullptr);
  EXPECT_EQ(picture->get<Image>()->picture->name, "tricolore");
  l.answer(true);
  ASSERT_TRUE(l.open());
  ASSERT_EQ(l.question().question, "Che cosa suona?");
  EXPECT_TRUE(l.shown("QuizCanvas/QuestionPanel/ButtonPlaySound"));
  auto* source = l.e.findWithTag("Sound")->get<AudioSource>();
  ASSERT_NE(source->clip, nullptr);
  EXPECT_EQ(source->clip->name, "campana");
}

TEST(LevelScene, ATimeUpSaysSoWithTheRightAnswer) {
  Level l;
  l.c->randomizeQuestions = false;
  ASSERT_TRUE(l.open());
  const std::string banner = std::string(kQuizCanvas) + "/QuestionPanel/TimeUp";
  EXPECT_EQ(l.text(banner), "");
  ASSERT_TRUE(l.game.until([&] { return !l.c->askingQuestion; }, 60 * 12));
  l.game.frames(1);
  EXPECT_EQ(l.text(banner), "Tempo scaduto! Era: L'Italia");
  EXPECT_EQ(l.c->players.at(0).lives, 2);
  // Its follow-up waits, and Enter goes on as after an answer: "Avanti" holds the selection.
  Node* next = l.e.find(std::string(kQuizCanvas) + "/QuestionPanel/ButtonContinue");
  ASSERT_TRUE(l.game.until([&] { return next->activeInHierarchy(); }, 60));
  EXPECT_EQ(EventSystem::current(l.e)->selected(), next);
  ASSERT_TRUE(l.open());
  EXPECT_EQ(l.text(banner), "") << "the next question clears it";
  l.answer(false);
  l.answer(false);
  EXPECT_EQ(l.text(banner), "") << "a miss is not a time-up";
}

TEST(LevelScene, ArithmeticLevelsClimbFourStepsOfFiveFromTheLevelsBonus) {
  for (int block : {10, 50, 100}) {
    Level l(block);
    ASSERT_TRUE(l.open());
    std::map<float, int> steps;
    for (const QuestionRef& q : *l.c->questions) ++steps[q->bonus];
    ASSERT_EQ(int(steps.size()), climb::kSteps) << "block " << block;
    int s = 0;
    for (const auto& [bonus, count] : steps) {
      EXPECT_EQ(bonus, climb::stepBonus(block, s++)) << "block " << block;
      EXPECT_EQ(count, climb::kQuestionsPerStep) << "block " << block;
    }
    EXPECT_EQ(l.progress(), "Gradino 1 di 4 · ✓ 0/3");
  }
}

// A continue after a game over that goes on to win is a win: the world takes the block.
TEST(LevelScene, AWinAfterAContinueIsRecordedAsAWin) {
  Level l;
  ASSERT_TRUE(l.open());
  l.c->gameOverCanvas->setActive(true);
  l.c->isGameOver = true;
  l.game.frames(2);
  EXPECT_EQ(l.e.service<LevelPassage>().outcome, LevelPassage::Outcome::Lost);
  l.c->ExtraLife();
  l.game.frames(2);
  l.c->victoryCanvas->setActive(true);
  l.c->isGameOver = true;
  l.game.frames(2);
  EXPECT_EQ(l.e.service<LevelPassage>().outcome, LevelPassage::Outcome::Won);
  EXPECT_TRUE(l.game.logged("Blocco 1: livello vinto"));
}

}  // namespace
