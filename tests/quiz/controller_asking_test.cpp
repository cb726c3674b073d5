// Asking and answering through the answer slots' buttons: a three-question
// run, bonus groups, asked marks, the question limit, double taps, empty lists.

#include <fstream>
#include <sstream>

#include "controller_support.h"

namespace cc::testing {
namespace {

bool asked(QuizGame& g, const std::string& q) { return quiz::hasPref(g.engine(), q); }

std::string fixture(const char* name) {
  std::ifstream in(std::string(CENTOCUBI_FIXTURES) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ControllerAsking, ThreeQuestionsRightWrongRight) {
  // The question file goes through the controller's own reader before the run starts.
  QuizGame g(std::vector<Q>{}, [](OrvGameController& c) {
    c.maximumMistakes = 1;
    ASSERT_TRUE(c.LoadXml(fixture("three_questions.xml"), false));
  });
  ASSERT_EQ(g.c().questions->size(), 3u);

  // 1: right, with a follow-up that waits for a tap on the panel.
  ASSERT_TRUE(g.untilAsking());
  EXPECT_EQ(g.panelText(), "Capitale d'Italia?");
  EXPECT_EQ(g.slotText(0), "Roma");
  EXPECT_EQ(g.slotText(2), "Napoli");
  EXPECT_FALSE(g.node("Answers/Answer4")->activeSelf());
  EXPECT_TRUE(asked(g, "Capitale d'Italia?"));
  EXPECT_FALSE(asked(g, "Quanti colli ha Roma?"));
  g.tapAnswer(0);
  EXPECT_FALSE(g.c().askingQuestion);
  EXPECT_EQ(g.c().correctAnswers, 1);
  EXPECT_EQ(g.player().scoreCount, 10);
  EXPECT_EQ(g.panelText(), "Roma, dal 1871.");
  g.game.seconds(3);
  EXPECT_EQ(g.panelText(), "Roma, dal 1871.");  // stays until the panel is tapped
  EXPECT_EQ(g.text("PlayersObject/Player1/Score"), "10");
  g.tapPanel();
  g.game.seconds(0.4);
  EXPECT_EQ(g.panelText(), "Roma, dal 1871.");  // the reset waits half a second
  ASSERT_TRUE(g.untilAsking());

  // 2: wrong, which loses the question (one mistake allowed) and a life.
  EXPECT_EQ(g.panelText(), "Quanti colli ha Roma?");
  EXPECT_TRUE(asked(g, "Quanti colli ha Roma?"));
  g.tapAnswer(0);
  EXPECT_FALSE(g.c().askingQuestion);
  EXPECT_EQ(g.c().bonus, 0);
  EXPECT_EQ(g.text("BonusObject/Text"), "0");
  EXPECT_EQ(g.player().lives, 2);
  EXPECT_EQ(g.player().scoreCount, 10);
  EXPECT_FALSE(g.node("Answers/Answer1")->get<Button>()->interactable);
  ASSERT_TRUE(g.untilAsking());  // no follow-up: the next comes after the reset

  // 3: right; the group is full and the list ends, so the run is won.
  EXPECT_EQ(g.panelText(), "Il fiume di Roma?");
  g.tapAnswer(1);
  EXPECT_EQ(g.player().scoreCount, 40);
  EXPECT_EQ(g.c().correctAnswers, 2);
  g.game.seconds(2);
  EXPECT_TRUE(g.c().isGameOver);
  EXPECT_TRUE(g.c().victoryCanvas->activeSelf());
  EXPECT_EQ(g.text("PlayersObject/Player1/Score"), "40");
}

TEST(ControllerAsking, AGroupEndsAfterItsRightAnswersNotItsWrongOnes) {
  QuizGame g({{"10a", 10}, {"10b", 10}, {"10c", 10}, {"20a", 20}, {"20b", 20}},
             [](OrvGameController& c) { c.maximumMistakes = 1; });
  std::vector<std::string> seen;
  auto answer = [&](int slot) {
    ASSERT_TRUE(g.untilAsking());
    seen.push_back(g.panelText());
    g.tapAnswer(slot);
  };
  answer(1);  // wrong: does not count
  answer(0);
  answer(0);  // second right answer: the 10-group is done
  answer(0);
  EXPECT_EQ(seen, (std::vector<std::string>{"10a", "10b", "10c", "20a"}));
}

TEST(ControllerAsking, AskedQuestionsAreSkippedAndTheListWrapsWhenAllWereAsked) {
  QuizGame g({{"A"}, {"B"}, {"C"}}, [](OrvGameController& c) {
    quiz::setPrefInt(c.engine(), "A", 1);  // asked in an earlier run
    c.questionsPerGroup = 10;
  });
  ASSERT_TRUE(g.untilAsking());
  EXPECT_EQ(g.panelText(), "B");
  g.tapAnswer(0);
  ASSERT_TRUE(g.untilAsking());
  EXPECT_EQ(g.panelText(), "C");
  g.tapAnswer(0);
  g.game.seconds(1.2);  // the right answer stays highlighted 0.5 s, then the reset's 0.5 s
  EXPECT_EQ(g.panelText(), " Un attimo di pazienza\n ........ ");
  for (const char* q : {"A", "B", "C"}) EXPECT_FALSE(asked(g, q)) << q;
  g.game.seconds(1.6);
  EXPECT_EQ(g.panelText(), " Un attimo di pazienza\n ........ ");
  g.game.seconds(0.4);
  EXPECT_EQ(g.panelText(), "A");  // the list starts again at its first question
  EXPECT_TRUE(asked(g, "A"));
}

TEST(ControllerAsking, TheQuestionLimitCountsAndTheOneAfterItWins) {
  QuizGame g({{"A"}, {"B"}, {"C"}, {"D"}, {"E"}}, [](OrvGameController& c) {
    c.questionLimit = 3;
    c.questionsPerGroup = 10;
  });
  for (const char* counter : {"1/3", "2/3", "3/3"}) {
    ASSERT_TRUE(g.untilAsking());
    EXPECT_EQ(g.text("ProgressObject/Text"), counter);
    g.tapAnswer(0);
  }
  ASSERT_TRUE(g.game.until([&] { return g.text("ProgressObject/Text") == "4/3"; }, 200));
  EXPECT_EQ(g.panelText(), "D");
  g.game.frames(2);
  EXPECT_TRUE(g.c().isGameOver);
  EXPECT_TRUE(g.c().victoryCanvas->activeSelf());
}

TEST(ControllerAsking, OneJudgementPerQuestionWhateverTheTaps) {
  struct Case {
    const char* name;
    std::vector<int> tapsInOneFrame;
    int correct;
    int mistakes;
  } cases[] = {
      {"right twice", {0, 0}, 1, 0},
      {"right then wrong", {0, 1}, 1, 0},
      {"wrong then right", {1, 0}, 0, 1},
      {"wrong on two slots", {1, 2}, 0, 1},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.name);
    QuizGame g({{"A", 10, 30, {{"R", true}, {"W1", false}, {"W2", false}}}, {"B"}},
               [](OrvGameController& c) { c.maximumMistakes = 3; });
    ASSERT_TRUE(g.untilAsking());
    for (int slot : k.tapsInOneFrame) g.c().ChooseAnswer(g.c().answerObjects[size_t(slot)]);
    EXPECT_EQ(g.c().correctAnswers, k.correct);
    EXPECT_EQ(g.player().scoreCount, 10.0f * float(k.correct));
    if (k.correct == 0) {
      EXPECT_EQ(g.c().mistakeCount, k.mistakes);
    }
  }
}

TEST(ControllerAsking, TapsAfterTheQuestionClosedAreIgnored) {
  QuizGame g({{"A", 10, 30, {{"R", true}, {"W", false}}, "Perché sì."}, {"B"}});
  ASSERT_TRUE(g.untilAsking());
  g.tapAnswer(0);
  g.game.frames(1);
  g.c().ChooseAnswer(g.c().answerObjects[0]);  // during the follow-up
  g.tapPanel();
  g.tapPanel();  // a second continue: still one next question
  g.game.seconds(1);
  EXPECT_EQ(g.c().correctAnswers, 1);
  EXPECT_EQ(g.player().scoreCount, 10);
  EXPECT_EQ(g.panelText(), "B");
  EXPECT_EQ(g.c().currentQuestion, 1);
}

TEST(ControllerAsking, TwoWrongAnswersHalveThenZeroTheBonusAndCostALife) {
  QuizGame g({{"A", 100, 30, {{"R", true}, {"W1", false}, {"W2", false}}}, {"B", 200}});
  ASSERT_TRUE(g.untilAsking());
  g.tapAnswer(1);
  EXPECT_EQ(g.text("BonusObject/Text"), "50");
  EXPECT_TRUE(g.c().askingQuestion);
  EXPECT_FALSE(g.node("Answers/Answer2")->get<Button>()->interactable);
  g.game.frames(1);
  g.tapAnswer(2);
  EXPECT_EQ(g.text("BonusObject/Text"), "0");
  EXPECT_EQ(g.player().lives, 2);
  EXPECT_FALSE(g.c().askingQuestion);
}

// The asked mark is kept by text: a record that repeats an asked text (or two
// empty texts) must not pass for asked, or the last group never reaches the end.
TEST(ControllerAsking, RepeatedOrEmptyTextsStillPlayEachRecordOnceAndTheLevelEnds) {
  for (const char* text : {"Uguale", ""}) {
    SCOPED_TRACE(text);
    QuizGame g({{text, 10}, {text, 10}, {"Ultima", 20}}, [](OrvGameController& c) {
      c.dontRepeatQuestions = true;
      c.questionsPerGroup = 1;
    });
    auto shown = [&] { return g.c().askingQuestion && g.c().timerRunning; };  // an empty text shows nothing
    ASSERT_TRUE(g.game.until(shown, 600));
    EXPECT_EQ(g.c().currentQuestion, 0);
    g.tapAnswer(0);  // the 10-group is done: its second record is passed over
    g.game.frames(1);
    ASSERT_TRUE(g.game.until(shown, 600));
    EXPECT_EQ(g.panelText(), "Ultima");
    g.tapAnswer(0);
    EXPECT_TRUE(g.game.until([&] { return g.c().victoryCanvas->activeSelf(); }, 600)) << "the level never ended";
  }
}

TEST(ControllerAsking, AnEmptyListEndsTheRunWithAnErrorAndStoresNothing) {
  for (bool dontRepeat : {true, false}) {
    SCOPED_TRACE(dontRepeat);
    QuizGame g(std::vector<Q>{}, [&](OrvGameController& c) {
      c.dontRepeatQuestions = dontRepeat;
      c.currentCategory = "Storia";
    });
    g.game.seconds(3);
    EXPECT_TRUE(g.game.loggedError("the question list is empty"));
    EXPECT_TRUE(g.c().isGameOver);
    EXPECT_TRUE(g.c().gameOverCanvas->activeSelf());
    EXPECT_FALSE(g.c().askingQuestion);
    EXPECT_FALSE(quiz::hasPref(g.engine(), "StoriaCompleted"));
    EXPECT_FALSE(quiz::hasPref(g.engine(), "QuizHighScore"));
  }
}

}  // namespace
}  // namespace cc::testing
