#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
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
  o.categories = {{"Facile", Color::green(), questionsNamed({"A"})},
                  {"Difficile", Color::red(), questionsNamed({"B"})}};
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

namespace cc {
namespace {

// A spy in place of the quiz controller: the messages it was sent, in order.
struct ControllerSpy : Component {
  std::vector<std::string> got;
  QuestionList questions;
  void SetQuestions(QuestionList list) {
    questions = list;
    got.push_back("SetQuestions");
  }
  void SetCategoryName(std::string name) { got.push_back("SetCategoryName " + name); }
  void StartGame() { got.push_back("StartGame"); }
  static void describe(Describe<ControllerSpy>& d) {
    d.name("ControllerSpy")
        .method("SetQuestions", &ControllerSpy::SetQuestions)
        .method("SetCategoryName", &ControllerSpy::SetCategoryName)
        .method("StartGame", &ControllerSpy::StartGame);
  }
};

// Categories "C0" ... on objects of their own.
std::vector<Ref<Category>> makeCategories(Engine& e, int n) {
  std::vector<Ref<Category>> out;
  for (int i = 0; i < n; ++i) {
    auto& c = e.createNode("C" + std::to_string(i)).add<Category>();
    c.categoryName = "C" + std::to_string(i);
    c.questions = questionsNamed({"Q" + std::to_string(i)});
    out.emplace_back(&c);
  }
  return out;
}

void gridScene(Engine& e, int n, int columns) {
  e.createNode("EventSystem").add<EventSystem>();
  Node& controller = e.createNode("GameController");
  controller.tag = "GameController";
  controller.add<ControllerSpy>();
  Node& canvas = e.createNode("Canvas");
  canvas.add<Canvas>();
  canvas.add<UIRect>();
  Node& grid = e.createNode("CategoryGrid", &canvas);
  grid.add<UIRect>().sizeDelta = {900, 100};
  auto& layout = grid.add<GridLayout>();
  layout.cellSize = {280, 120};
  layout.spacing = {10, 15};
  layout.constraint = GridLayout::Constraint::FixedColumnCount;
  layout.constraintCount = columns;
  Node& templ = e.createNode("Category", &grid);
  templ.add<UIRect>();
  templ.add<Image>();
  templ.add<Button>();
  e.createNode("Text", &templ).add<Text>();
  e.createNode("Icon", &templ).add<Image>();
  Node& screen = e.createNode("CategoryScreen");
  screen.add<OrvCategoryGrid>().categories = makeCategories(e, n);
}

TEST(CategoryGrid, LaterCategoriesOpenOnceThePreviousOneIsWon) {
  struct Case {
    const char* name;
    std::vector<std::string> completed;
    std::vector<bool> open;
  };
  const Case cases[] = {{"nothing won", {}, {true, true, true, false, false}},
                        {"third won", {"C2"}, {true, true, true, true, false}},
                        {"fourth won alone", {"C3"}, {true, true, true, false, true}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestGame g;
    for (auto& name : c.completed) g->service<Preferences>().setInt(name + "Completed", 1);
    g.loadScene("Quiz", [](Engine& e) { gridScene(e, 5, 3); });
    g.frames(2);
    auto* grid = g->findComponent<OrvCategoryGrid>();
    for (int i = 0; i < 5; ++i) {
      Node& button = *grid->categories[size_t(i)]->categoryObject;
      EXPECT_EQ(button.get<Button>()->listenerCount() > 0, c.open[size_t(i)]) << i;
      EXPECT_EQ(button.child("Text")->get<Text>()->text,
                c.open[size_t(i)] ? "C" + std::to_string(i) : "Must complete previous category");
      EXPECT_EQ(button.get<Image>()->color, c.open[size_t(i)] ? Color::red() : (Color{0.5f, 0.5f, 0.5f, 1}));
    }
    EXPECT_FALSE(g->find("CategoryGrid/Category"));  // the template is hidden
  }
}

TEST(CategoryGrid, TenCategoriesInThreeColumnsNeedFourRows) {
  testing::TestGame g;
  g.loadScene("Quiz", [](Engine& e) { gridScene(e, 10, 3); });
  g.frames(2);
  auto* rect = g->find("CategoryGrid")->get<UIRect>();
  EXPECT_EQ(rect->size(), glm::vec2(900, 4 * (120 + 15)));
}

TEST(CategoryGrid, PressingAnOpenButtonHandsTheCategoryToTheController) {
  testing::TestGame g;
  g.loadScene("Quiz", [](Engine& e) { gridScene(e, 5, 3); });
  g.frames(2);
  auto* grid = g->findComponent<OrvCategoryGrid>();
  auto* spy = g->findComponent<ControllerSpy>();
  grid->categories[1]->categoryObject->get<Button>()->click();
  EXPECT_EQ(spy->got, (std::vector<std::string>{"SetQuestions", "SetCategoryName C1", "StartGame"}));
  EXPECT_EQ(spy->questions, grid->categories[1]->questions);  // that very list
  EXPECT_FALSE(grid->node().activeSelf());
  grid->categories[4]->categoryObject->get<Button>()->click();  // locked: nothing
  EXPECT_EQ(spy->got.size(), 3u);
}

void wheelScene(Engine& e, int n) {
  Node& controller = e.createNode("GameController");
  controller.tag = "GameController";
  controller.add<ControllerSpy>();
  Node& wheel = e.createNode("CategoryWheel");
  wheel.add<UIRect>();
  Node& turning = e.createNode("Wheel", &e.createNode("WheelHolder", &wheel));
  Node& templ = e.createNode("Category", &turning);
  templ.add<UIRect>();
  e.createNode("Slice", &templ).add<Image>();
  e.createNode("Text", &templ).add<Text>();
  e.createNode("Icon", &templ).add<UIRect>().anchoredPosition = {0, 100};
  auto& selector = e.createNode("Selector").add<OrvCategorySelector>();
  selector.categories = makeCategories(e, n);
  selector.randomize = false;
}

float degreesAboutDepth(const glm::quat& q) { return glm::degrees(glm::roll(q)); }

TEST(CategorySelector, SevenSlicesAndTheWheelTurnedToCategoryThree) {
  testing::TestGame g;
  g.loadScene("Quiz", [](Engine& e) { wheelScene(e, 7); });
  g.frames(2);
  auto* selector = g->findComponent<OrvCategorySelector>();
  EXPECT_FLOAT_EQ(selector->sliceSize, 1.0f / 7);
  EXPECT_EQ(selector->sliceAngle, 51.0f);
  for (int i = 0; i < 7; ++i) {
    Node& slice = *selector->categories[size_t(i)]->categoryObject;
    EXPECT_NEAR(degreesAboutDepth(slice.transform.rotation), 51.0f * float(i) - (i > 3 ? 360 : 0), 1e-3f) << i;
    EXPECT_FLOAT_EQ(slice.child("Slice")->get<Image>()->fillAmount, 1.0f / 7);
    EXPECT_EQ(slice.child("Text")->get<Text>()->text, "C" + std::to_string(i));
  }
  selector->SetCategory(3);
  EXPECT_NEAR(degreesAboutDepth(g->find("CategoryWheel/WheelHolder/Wheel")->transform.rotation), -153.0f, 1e-3f);
  EXPECT_EQ(g->findComponent<ControllerSpy>()->questions, selector->categories[3]->questions);
}

TEST(CategorySelector, VictoryIsArmedAfterCategoriesToVictoryGames) {
  testing::TestGame g;
  QuizSceneOptions o;
  o.startScreen = true;
  o.randomizeCategories = false;
  for (int i = 0; i < 4; ++i) o.categories.push_back({"C" + std::to_string(i), Color::red(), questionsNamed({"Q"})});
  OrvGameController* c = nullptr;
  g.loadScene("Quiz", [&](Engine& e) { c = &buildQuizScene(e, o); });
  g.frames(2);
  auto* selector = g->findComponent<OrvCategorySelector>();
  ASSERT_TRUE(selector->victoryCanvas);
  EXPECT_FALSE(c->victoryCanvas);
  for (int played = 1; played <= 3; ++played) {
    selector->StartGame();
    EXPECT_TRUE(selector->categories[size_t(played - 1)]->alreadyUsed);
    EXPECT_FALSE(selector->categories[size_t(played - 1)]->categoryObject->activeSelf());
    EXPECT_EQ(bool(c->victoryCanvas), played == 3) << played;
  }
  EXPECT_EQ(c->victoryCanvas, selector->victoryCanvas);
}

}  // namespace
}  // namespace cc
