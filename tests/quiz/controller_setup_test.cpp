// The controller's set-up in a built quiz scene, missing content, the start
// routine's question order and progress bar.

#include <algorithm>
#include <set>

#include "controller_support.h"

namespace cc::testing {
namespace {

TEST(ControllerSetUp, FindsItsObjectsAndHidesTheScreens) {
  QuizGame g({{"Uno"}, {"Due"}});
  g.game.frames(1);
  auto& c = g.c();
  ASSERT_EQ(c.answerObjects.size(), 4u);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(c.answerObjects[size_t(i)].get(), g.node("Answers/Answer" + std::to_string(i + 1)));
  EXPECT_TRUE(c.timerIcon && c.timerBar && c.timerText);
  EXPECT_EQ(c.playersObject.get(), g.node("PlayersObject"));
  EXPECT_EQ(c.soundSource.get(), g.engine().find("Sound"));
  EXPECT_EQ(c.imageObject.get(), c.questionObject->child("Image"));
  EXPECT_TRUE(c.eventSystem);
  EXPECT_FALSE(c.gameOverCanvas->activeSelf());
  EXPECT_FALSE(c.victoryCanvas->activeSelf());
  EXPECT_FALSE(c.largerImageCanvas->activeSelf());
  EXPECT_FALSE(c.questionObject->child("ButtonContinue")->activeSelf());
  EXPECT_EQ(c.defaultQuestionsPerGroup, 2);
  EXPECT_EQ(c.questionsPerGroup, 2);  // one player
  EXPECT_FALSE(g.game.log().contains(LogLevel::Error, ""));
}

TEST(ControllerSetUp, WithoutAStartScreenTheFirstQuestionFollowsOnePhysicsStep) {
  QuizGame g({{"Uno"}, {"Due"}});
  g.game.frames(1);  // set-up; the start routine waits for a physics step
  EXPECT_FALSE(g.c().askingQuestion);
  g.game.frames(2);
  EXPECT_TRUE(g.c().askingQuestion);
  EXPECT_EQ(g.panelText(), "Uno");
  EXPECT_EQ(g.slotText(0), "Right");
  EXPECT_FALSE(g.node("Answers/Answer3")->activeSelf());  // two answers, two slots shown
}

TEST(ControllerSetUp, MissingRequiredContentIsAClearErrorNotACrash) {
  struct Case {
    const char* name;
    std::function<void(QuizSceneOptions&)> strip;
    const char* error;
  } cases[] = {
      {"no Answers", [](QuizSceneOptions& o) { o.withAnswers = false; }, "no object named \"Answers\""},
      {"no panel Text", [](QuizSceneOptions& o) { o.withQuestionText = false; }, "has no child \"Text\""},
      {"no panel", [](QuizSceneOptions& o) { o.configure = [](OrvGameController& c) { c.questionObject = nullptr; }; },
       "questionObject is not set"},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.name);
    QuizSceneOptions o;
    o.questions = questionList({{"Uno"}});
    k.strip(o);
    QuizGame g(o);
    g.game.frames(30);
    EXPECT_TRUE(g.game.loggedError(k.error));
    EXPECT_FALSE(g.c().askingQuestion);
    EXPECT_EQ(g.c().currentQuestion, -1);
  }
}

TEST(ControllerSetUp, NoPlayerSlotsRefusesToStart) {
  QuizSceneOptions o;
  o.questions = questionList({{"Uno"}});
  o.playerSlots = 0;
  QuizGame g(o);
  g.game.frames(30);
  EXPECT_TRUE(
      g.game.loggedError("You cannot play the game without setting up at least one player in the Player Options list"));
  EXPECT_FALSE(g.c().askingQuestion);
  g.c().ChooseAnswer(g.c().answerObjects[0]);  // nothing to judge, nobody to credit
  EXPECT_EQ(g.c().correctAnswers, 0);
}

TEST(ControllerStart, FirstQuestionAndGlobalOverrides) {
  struct Case {
    int firstQuestion;
    float quizBonus;
    const char* firstAsked;
    float bonusOfAll;  // 0: unchanged
  } cases[] = {{1, 0, "A", 0}, {3, 0, "C", 0}, {2, 5, "B", 5}};
  for (auto& k : cases) {
    SCOPED_TRACE(k.firstQuestion);
    QuizGame g({{"A", 10}, {"B", 20}, {"C", 30}}, [&](OrvGameController& c) {
      c.firstQuestion = k.firstQuestion;
      c.quizBonus = k.quizBonus;
      c.quizTime = 7;
    });
    ASSERT_TRUE(g.untilAsking());
    EXPECT_EQ(g.panelText(), k.firstAsked);
    for (auto& q : *g.c().questions) {
      EXPECT_EQ(q->time, 7);
      if (k.bonusOfAll > 0) {
        EXPECT_EQ(q->bonus, k.bonusOfAll);
      }
    }
  }
}

TEST(ControllerStart, ProgressTabsFollowTheLimitAsTheListStands) {
  struct Case {
    int limit;
    int tabs;
    const char* counter;
  } cases[] = {{10, 6, "0/6"}, {0, 0, "0/0"}, {3, 3, "0/3"}};
  for (auto& k : cases) {
    SCOPED_TRACE(k.limit);
    QuizGame g({{"A"}, {"B"}, {"C"}, {"D"}, {"E"}, {"F"}}, [&](OrvGameController& c) { c.questionLimit = k.limit; });
    g.game.frames(1);  // the start routine's first step ran
    Node* bar = g.node("ProgressObject");
    std::vector<std::string> labels;
    for (size_t i = 0; i < bar->childCount(); ++i)
      if (bar->child(i).name() == "Tab" && bar->child(i).activeSelf())
        labels.push_back(quiz::childText(&bar->child(i))->text);
    ASSERT_EQ(int(labels.size()), k.tabs);
    for (int i = 0; i < k.tabs; ++i) EXPECT_EQ(labels[size_t(i)], std::to_string(i + 1));
    EXPECT_EQ(g.text("ProgressObject/Text"), k.counter);
    EXPECT_EQ(g.c().progressTabSize, 64);
  }
}

TEST(ControllerStart, ShuffleAndBonusGroupsAreSeededAndKeepEveryQuestionOnce) {
  auto order = [](uint64_t seed) {
    TestGameOptions opts;
    opts.seed = seed;
    TestGame game(opts);
    OrvGameController* c = nullptr;
    game.loadScene("Quiz", [&](Engine& e) {
      QuizSceneOptions o;
      std::vector<Q> qs;
      for (int i = 0; i < 40; ++i) qs.push_back({"Q" + std::to_string(i), float(10 * (i % 4))});
      o.questions = questionList(qs);
      c = &buildQuizScene(e, o);
    });
    game.frames(1);
    std::vector<std::string> out;
    c->SetQuestionList();
    for (auto& q : *c->questions) out.push_back(q->question);
    for (size_t i = 1; i < c->questions->size(); ++i)
      EXPECT_LE((*c->questions)[i - 1]->bonus, (*c->questions)[i]->bonus);
    return out;
  };
  auto a = order(7), b = order(7), other = order(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, other);
  std::set<std::string> unique(a.begin(), a.end());
  EXPECT_EQ(unique.size(), 40u);
}

TEST(ControllerStart, SetQuestionsKeepsTheVeryArray) {
  QuizGame g({{"A"}});
  auto list = questionList({{"X", 30}, {"Y", 10}});
  g.game.frames(1);
  g.c().node().send("SetQuestions", list);
  g.c().node().send("SetCategoryName", std::string("Storia"));
  g.c().sortQuestions = true;
  g.c().SetQuestionList();
  EXPECT_EQ(g.c().questions.get(), list.get());
  EXPECT_EQ((*list)[0]->question, "Y");  // sorted in place: every holder sees it
  EXPECT_EQ(g.c().currentCategory, "Storia");
}

TEST(ControllerStart, SortingOffMakesOneGroupOfTheWholeList) {
  QuizGame g({{"A"}, {"B"}, {"C"}}, [](OrvGameController& c) {
    c.sortQuestions = false;
    c.numberOfPlayers = 2;
  });
  ASSERT_TRUE(g.untilAsking());
  EXPECT_EQ(g.c().questionsPerGroup, 3);
}

}  // namespace
}  // namespace cc::testing
