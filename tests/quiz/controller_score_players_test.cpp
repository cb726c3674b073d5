// The countdown, the score count-up, lives and the continue, and players
// taking turns.

#include "controller_support.h"

namespace cc::testing {
namespace {

TEST(ControllerCountdown, ATimeUpCostsOneLifeAndClosesTheQuestionOnce) {
  QuizGame g({{"A", 10, 2}, {"B", 10, 100}});
  ASSERT_TRUE(g.untilAsking());
  EXPECT_EQ(g.text("TimerIcon/Text"), "2");
  g.game.seconds(1.0);
  EXPECT_EQ(g.text("TimerIcon/Text"), "1");
  EXPECT_NEAR(g.c().timerBar->get<Image>()->fillAmount, 0.5f, 0.02f);
  g.game.seconds(1.1);
  EXPECT_FALSE(g.c().askingQuestion);
  EXPECT_EQ(g.player().lives, 2);
  EXPECT_EQ(g.text("TimerIcon/Text"), "");
  EXPECT_EQ(g.c().bonus, 10);  // a time-up is not a wrong answer
  g.game.seconds(3);           // the next question, with its own long countdown
  EXPECT_EQ(g.panelText(), "B");
  EXPECT_EQ(g.player().lives, 2);
  EXPECT_FALSE(g.c().isGameOver);
}

TEST(ControllerCountdown, PausingFreezesTheCountdown) {
  QuizGame g({{"A", 10, 10}});
  ASSERT_TRUE(g.untilAsking());
  g.game.seconds(2);
  const float before = g.c().timeLeft;
  g.engine().time().setScale(0);
  g.game.seconds(30);
  EXPECT_EQ(g.c().timeLeft, before);
  EXPECT_TRUE(g.c().askingQuestion);
  EXPECT_EQ(g.player().lives, 3);
  g.engine().time().setScale(1);
  g.game.seconds(1);
  EXPECT_NEAR(g.c().timeLeft, before - 1, 0.05f);
}

TEST(ControllerCountdown, GlobalTimeGrowsWithARightAnswerAndItsEndIsGameOver) {
  QuizGame g({{"A"}, {"B"}, {"C"}}, [](OrvGameController& c) {
    c.globalTime = 4;
    c.timeBonus = 5;
  });
  ASSERT_TRUE(g.untilAsking());
  g.game.seconds(1);
  g.tapAnswer(0);
  EXPECT_NEAR(g.c().timeLeft, 8, 0.05f);
  EXPECT_EQ(g.c().globalTime, g.c().timeLeft);
  g.game.seconds(9);
  EXPECT_TRUE(g.c().isGameOver);
  g.game.seconds(1.1);
  EXPECT_TRUE(g.c().gameOverCanvas->activeSelf());
  EXPECT_EQ(g.player().lives, 3);
}

TEST(ControllerScore, TheLabelCountsUpToTheScoreAndStopsThere) {
  struct Case {
    float bonus;
    const char* label;
  } cases[] = {{150, "150"}, {12.5f, "12.5"}};
  for (auto& k : cases) {
    SCOPED_TRACE(k.label);
    QuizGame g({{"A", k.bonus, 30, {{"R", true}}, "Sì."}, {"B", 200}});
    ASSERT_TRUE(g.untilAsking());
    g.tapAnswer(0);
    std::vector<float> shown;
    for (int i = 0; i < 120; ++i) {
      g.game.frames(1);
      shown.push_back(g.player().score);
    }
    EXPECT_GT(std::count_if(shown.begin(), shown.end(), [&](float s) { return s > 0 && s < k.bonus; }), 2);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(shown.back(), k.bonus);
    EXPECT_LE(*std::max_element(shown.begin(), shown.end()), k.bonus);
    EXPECT_EQ(g.text("PlayersObject/Player1/Score"), k.label);
  }
}

TEST(ControllerLives, LivesBarShrinksAndTheLastLifeEndsTheRunUntilAContinue) {
  QuizGame g({{"A", 40}, {"B", 10, 1}, {"C", 10, 1}, {"D", 10, 1}, {"E", 10, 30}}, [](OrvGameController& c) {
    c.lives = 3;
    c.sortQuestions = false;
  });
  ASSERT_TRUE(g.untilAsking());
  EXPECT_EQ(g.c().livesBarWidth, 32);  // 96 units for 3 lives
  g.tapAnswer(0);
  ASSERT_TRUE(g.game.until([&] { return g.player().lives == 2; }, 400));
  auto* bar = g.player().livesBar->get<UIRect>();
  g.game.seconds(0.1);
  EXPECT_LT(bar->size().x, 96);
  EXPECT_GT(bar->size().x, 64);
  g.game.seconds(1);
  EXPECT_NEAR(bar->size().x, 64, 0.5f);
  ASSERT_TRUE(g.game.until([&] { return g.c().isGameOver; }, 600));
  EXPECT_EQ(g.player().lives, 0);
  g.game.seconds(1.1);
  ASSERT_TRUE(g.c().gameOverCanvas->activeSelf());
  EXPECT_EQ(g.text("CanvasGameOver/ScoreTexts/TextScore"), "Punteggio: 40");

  g.c().ExtraLife();  // what "Continua" gives once its video has paid
  EXPECT_EQ(g.player().lives, 1);
  EXPECT_FALSE(g.c().isGameOver);
  EXPECT_FALSE(g.c().gameOverCanvas->activeSelf());
  EXPECT_EQ(quiz::textOn(g.c().gameOverCanvas->find("ScoreTexts/TextScore"))->text, "Punteggio: ");
  EXPECT_TRUE(g.c().askingQuestion);
  EXPECT_EQ(g.panelText(), "E");
}

TEST(ControllerLives, TheContinueNeverTrimsPastTheStartOfTheLabel) {
  for (const char* label : {"", "7", "Punti 120"}) {
    SCOPED_TRACE(label);
    QuizGame g({{"A"}});
    ASSERT_TRUE(g.untilAsking());
    g.player().score = 120;
    Text* score = quiz::textOn(g.c().gameOverCanvas->find("ScoreTexts/TextScore"));
    ASSERT_NE(score, nullptr);
    score->text = label;
    g.c().ExtraLife();
    std::string expect =
        std::string(label).size() >= 3 ? std::string(label).substr(0, std::string(label).size() - 3) : "";
    EXPECT_EQ(score->text, expect);
  }
}

TEST(ControllerPlayers, TheSliderSetsTheCountAndTheGroupSize) {
  struct Case {
    float slider;
    int slots;
    int players;
    int group;
    const char* handle;
  } cases[] = {
      {2.5f, 4, 2, 4, "2 PLAYERS"}, {3.5f, 4, 4, 8, "4 PLAYERS"}, {3, 4, 3, 6, "3 PLAYERS"}, {4, 2, 2, 8, "4 PLAYERS"}};
  for (auto& k : cases) {
    SCOPED_TRACE(k.slider);
    QuizSceneOptions o;
    o.questions = questionList({{"A"}});
    o.startScreen = true;
    o.playerSlots = k.slots;
    QuizGame g(o);
    g.game.frames(1);
    g.c().SetNumberOfPlayers(k.slider);
    EXPECT_EQ(g.c().numberOfPlayers, k.players);
    EXPECT_EQ(g.c().questionsPerGroup, k.group);
    EXPECT_EQ(g.text("StartCanvas/NumberOfPlayers/HandleSlideArea/Handle/Text"), k.handle);
  }
}

TEST(ControllerPlayers, SlotsThatDoNotPlayAreHiddenWithScoreMinusOne) {
  QuizSceneOptions o;
  o.questions = questionList({{"A"}});
  o.playerSlots = 5;
  QuizGame g(o, [](OrvGameController& c) { c.numberOfPlayers = 3; });
  g.game.frames(1);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(g.player(i).score, i < 3 ? 0 : -1) << i;
    EXPECT_EQ(g.node("PlayersObject/Player" + std::to_string(i + 1))->activeSelf(), i < 3) << i;
    EXPECT_EQ(g.player(i).lives, 3) << i;
  }
  EXPECT_EQ(g.c().currentPlayer, 0);
}

TEST(ControllerPlayers, FourPlayersTakeTurnsAndKeepTheirOwnScoresAndLives) {
  std::vector<Q> qs;
  for (int i = 0; i < 12; ++i)
    qs.push_back({"Q" + std::to_string(i), float(10 * (i + 1)), 30, {{"R", true}, {"W1", false}, {"W2", false}}});
  QuizGame g(qs, [](OrvGameController& c) {
    c.numberOfPlayers = 4;
    c.questionsPerGroup = 10;
    c.maximumMistakes = 2;
  });
  std::vector<int> turns;
  // Players 0..3 answer right; then player 0 answers wrong once, and player 1
  // gets the same question (with half the bonus) and answers right.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(g.untilAsking());
    turns.push_back(g.c().currentPlayer);
    g.tapAnswer(0);
  }
  ASSERT_TRUE(g.untilAsking());
  turns.push_back(g.c().currentPlayer);
  EXPECT_EQ(g.panelText(), "Q4");
  g.tapAnswer(1);
  turns.push_back(g.c().currentPlayer);
  EXPECT_TRUE(g.c().askingQuestion);
  g.game.frames(1);
  g.tapAnswer(0);
  ASSERT_TRUE(g.untilAsking());
  turns.push_back(g.c().currentPlayer);

  EXPECT_EQ(turns, (std::vector<int>{0, 1, 2, 3, 0, 1, 2}));
  EXPECT_EQ(g.player(0).scoreCount, 10);
  EXPECT_EQ(g.player(1).scoreCount, 20 + 25);
  EXPECT_EQ(g.player(2).scoreCount, 30);
  EXPECT_EQ(g.player(3).scoreCount, 40);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(g.player(i).lives, 3);
  g.game.seconds(2);
  EXPECT_EQ(g.text("PlayersObject/Player2/Score"), "45");
  EXPECT_EQ(g.text("PlayersObject/Player1/Score"), "10");
}

}  // namespace
}  // namespace cc::testing
