#include <gtest/gtest.h>

#include "content/orv_category_grid.h"
#include "content/orv_category_selector.h"
#include "engine/store/preferences.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"
#include "scenes/quiz_scene.h"

namespace cc {
namespace {

QuestionList questionsNamed(std::vector<std::string> texts) {
  auto list = makeQuestionList();
  for (auto& t : texts) {
    auto q = std::make_shared<Question>();
    q->question = t;
    q->bonus = 10;
    q->time = 10;
    for (int i = 0; i < 2; ++i) {
      Answer a;
      a.answer = t + std::to_string(i);
      a.isCorrect = i == 0;
      q->answers.push_back(a);
    }
    list->push_back(q);
  }
  return list;
}

TEST(QuizSceneWheel, StartButtonPlaysTheWheelsCategory) {
  testing::TestGame g;
  QuizSceneOptions o;
  o.startScreen = true;
  o.playerSlots = 1;
  o.randomizeCategories = false;
  o.categories = {{"Facile", Color::green(), questionsNamed({"A"})}, {"Difficile", Color::red(), questionsNamed({"B"})}};
  OrvGameController* c = nullptr;
  g.loadScene("Quiz", [&](Engine& e) { c = &buildQuizScene(e, o); });
  g.frames(2);
  EXPECT_TRUE(tapPath(g.engine(), kStartButton));
  g.frames(30);
  EXPECT_EQ(c->currentQuestion, 0);
  EXPECT_EQ((*c->questions)[0]->question, "A");
}

}  // namespace
}  // namespace cc
