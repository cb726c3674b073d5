// The quiz's event log tells what the quiz judged: a time-up as "Tempo
// scaduto", and nothing for a tap that came after it.
#include "app/centocubi/quiz_event_log.h"

#include <gtest/gtest.h>

#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"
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
