// The free quiz, a quiz of categories on a wheel, is apart from the journey:
// each category won shows its results card (its right answers and points)
// whose "Avanti" brings the wheel back, and neither a won nor a lost run
// changes the journey's total.
#include <gtest/gtest.h>

#include "engine/store/save_store.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"
#include "quiz/orv_game_controller.h"
#include "scenes/quiz_scene.h"
#include "world/keys.h"

namespace cc {
namespace {

QuestionList twoQuestions(const std::string& name) {
  QuestionList list = makeQuestionList();
  for (int n = 1; n <= 2; ++n) {
    auto q = std::make_shared<Question>();
    q->question = name + " " + std::to_string(n) + "?";
    q->bonus = 10;
    q->time = 10;
    q->answers = {{.answer = "Giusta", .isCorrect = true}, {.answer = "Sbagliata"}};
    list->push_back(q);
  }
  return list;
}

struct FreeQuiz {
  testing::TestGame g;
  Engine& e = g.engine();
  OrvGameController* c = nullptr;
  FreeQuiz() {
    SaveRoot total = e.service<SaveStore>().openForWriting(keys::punteggioSalvato.root);
    total.writeInt(keys::punteggioSalvato.key, 500);  // a journey under way
    e.service<SaveStore>().commit(total);
    QuizSceneOptions o;
    o.startScreen = true;
    o.playerSlots = 1;
    o.randomizeCategories = false;
    o.categories = {{"Storia", Color::green(), twoQuestions("Storia")},
                    {"Scienze", Color::red(), twoQuestions("Scienze")}};
    o.categoriesToVictory = 2;
    g.loadScene("QuizLibero", [&](Engine& en) {
      c = &buildQuizScene(en, o);
      c->numberOfPlayers = 1;
      c->questionsPerGroup = 2;  // each category is played through
      c->lives = 1;
      c->maximumMistakes = 1;
    });
    g.frames(2);
  }
  bool shown(const std::string& path) {
    Node* n = e.find(path);
    return n && n->activeInHierarchy();
  }
  std::string text(const std::string& path) { return shown(path) ? e.find(path)->get<Text>()->text : ""; }
  int total() {
    return int(
        e.service<SaveStore>().openForReading(keys::punteggioSalvato.root).readFloat(keys::punteggioSalvato.key));
  }
  void start() {
    ASSERT_TRUE(g.until([&] { return shown(kStartButton); }, 300));
    ASSERT_TRUE(tapPath(e, kStartButton));
  }
  void answer(bool right) {
    ASSERT_TRUE(g.until([&] { return c->askingQuestion && c->timerRunning; }, 600));
    g.frames(40);
    const Question& q = *c->questionAt(c->currentQuestion);
    for (size_t i = 0; i < q.answers.size(); ++i)
      if (q.answers[i].isCorrect == right) {
        ASSERT_TRUE(tapPath(e, answerSlotPath(int(i))));
        return;
      }
  }
};

TEST(FreeQuiz, ACategoryWonShowsItsResultsAndAvantiBringsTheWheelBack) {
  FreeQuiz f;
  f.start();
  f.answer(true);
  f.answer(true);
  ASSERT_TRUE(f.g.until([&] { return f.shown(kResultsCanvas); }, 600));
  EXPECT_EQ(f.text(std::string(kResultsCanvas) + "/Categoria"), "Storia");
  EXPECT_EQ(f.text(std::string(kResultsCanvas) + "/TextAnswers"), "Risposte giuste: 2 su 2");
  EXPECT_EQ(f.text(std::string(kResultsCanvas) + "/TextScore"), "Punti: +20 (20 in tutto)");
  EXPECT_FALSE(f.shown(kStartButton)) << "the wheel waits for the card";
  ASSERT_TRUE(tapPath(f.e, kResultsNext));
  f.g.frames(2);
  EXPECT_FALSE(f.shown(kResultsCanvas));
  EXPECT_TRUE(f.shown(kStartButton));
  EXPECT_EQ(f.total(), 500) << "the journey's total is the journey's";

  // The second category ends the quiz on the victory card; the total stays.
  f.start();
  f.answer(true);
  f.answer(false);
  ASSERT_TRUE(f.g.until([&] { return f.shown(kGameOverCanvas); }, 600));
  f.g.frames(2);
  EXPECT_EQ(f.total(), 500) << "a lost free quiz adds nothing to the journey either";
}

}  // namespace
}  // namespace cc
