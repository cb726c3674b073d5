// The quiz's event log tells what the quiz judged: a time-up as "Tempo
// scaduto", and nothing for a tap that came after it.
#include "app/centocubi/quiz_event_log.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_navigation.h"
#include "scenes/quiz_scene.h"

namespace cc {
namespace {

QuestionList twoQuestions() {
  QuestionList list = makeQuestionList();
  for (const char* text : {"Prima domanda?", "Seconda domanda?"}) {
    auto q = std::make_shared<Question>();
    q->question = text;
    q->bonus = 100;
    q->time = 2;
    q->answers = {{.answer = "Giusta", .isCorrect = true}, {.answer = "Sbagliata"}};
    list->push_back(q);
  }
  return list;
}

TEST(QuizEventLog, ATimeUpIsLoggedAndATapAfterItIsNot) {
  testing::TestGame g;
  g.loadScene("quiz", [](Engine& e) {
    QuizSceneOptions o;
    o.questions = twoQuestions();
    o.playerSlots = 1;
    o.configure = [](OrvGameController& c) {
      c.randomizeQuestions = c.randomizeAnswers = false;
      c.dontRepeatQuestions = false;
    };
    buildQuizScene(e, o);
    e.createNode("Log").add<QuizEventLog>();
  });
  ASSERT_TRUE(g.until([&] { return g.logged("Domanda: Prima domanda?"); }));
  auto* c = g->findComponent<OrvGameController>();
  ASSERT_TRUE(g.until([&] { return !c->askingQuestion; }, 600));  // two seconds pass unanswered
  EXPECT_EQ(g.log().count("Tempo scaduto"), 1u);
  // A tap on the closed question: the quiz ignores it, and so does the log.
  EventSystem::current(g.engine())->tap(screenCenterOf(*g->find(answerSlotPath(0))));
  g.frames(2);
  EXPECT_EQ(g.log().count("Risposta:"), 0u);

  // The next question answered: that judgement is logged, once.
  ASSERT_TRUE(g.until([&] { return c->askingQuestion && g.logged("Domanda: Seconda domanda?"); }, 600));
  g.frames(40);  // the answers slide in before they take taps
  ASSERT_TRUE(tapPath(g.engine(), answerSlotPath(0)));
  g.frames(1);
  EXPECT_EQ(g.log().count("Risposta: Giusta - giusta"), 1u);
  EXPECT_EQ(g.log().count("Tempo scaduto"), 1u);
}

}  // namespace
}  // namespace cc

namespace cc {
namespace {

// A follow-up waits for the player: a tap anywhere closes it, Enter too.
TEST(Followup, ATapAnywhereOrEnterClosesIt) {
  testing::TestGame g;
  g->service<UINavigation>();
  g.loadScene("quiz", [](Engine& e) {
    QuizSceneOptions o;
    QuestionList list = makeQuestionList();
    for (const char* text : {"Prima?", "Seconda?", "Terza?"}) {
      auto q = std::make_shared<Question>();
      q->question = text;
      q->time = 30;
      q->followup = "Lo sapevi?";
      q->answers = {{.answer = "Giusta", .isCorrect = true}, {.answer = "Sbagliata"}};
      list->push_back(q);
    }
    o.questions = list;
    o.playerSlots = 1;
    o.configure = [](OrvGameController& c) { c.randomizeQuestions = c.randomizeAnswers = false; };
    buildQuizScene(e, o);
    e.createNode("Log").add<QuizEventLog>();
  });
  auto* c = g->findComponent<OrvGameController>();
  EventSystem& es = *EventSystem::current(g.engine());
  const auto answerAndWaitForTheFollowup = [&] {
    ASSERT_TRUE(g.until([&] { return c->askingQuestion; }, 600));
    g.frames(40);
    ASSERT_TRUE(tapPath(g.engine(), answerSlotPath(0)));
    ASSERT_TRUE(g.until([&] { return g->find(std::string(kQuizCanvas) + "/TapToContinue") != nullptr; }, 300));
  };
  answerAndWaitForTheFollowup();
  g.seconds(2);
  EXPECT_FALSE(c->askingQuestion) << "the follow-up waits";
  es.tap({30, 30});  // an empty corner
  ASSERT_TRUE(g.until([&] { return g.logged("Domanda: Seconda?"); }, 300));

  answerAndWaitForTheFollowup();
  g->service<Input>().script().tapKey("return");  // the follow-up's panel is the selection
  EXPECT_TRUE(g.until([&] { return g.logged("Domanda: Terza?"); }, 300));
}

}  // namespace
}  // namespace cc
