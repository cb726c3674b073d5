#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "engine/testing/test_game.h"
#include "quiz/category.h"
#include "quiz/category_math.h"
#include "quiz/orv_game_controller.h"

namespace cc {
namespace {

double valueOf(double a, const std::string& op, double b) {
  if (op == "+") return a + b;
  if (op == "-") return a - b;
  if (op == "×") return a * b;
  return quotientToHundredths(a, b);
}

struct Level {
  int level, maxNumber;
  float bonus, time;
};

TEST(CategoryMath, EveryLevelWithTheDefaults) {
  testing::TestGame game;
  CategoryMath& math = game->createNode("Math").add<CategoryMath>();
  math.CreateQuestions();
  ASSERT_EQ(math.questions->size(), 100u);

  const Level levels[] = {{0, 8, 100, 5}, {1, 18, 200, 7}, {4, 48, 500, 13}, {9, 98, 1000, 23}};
  for (const Level& l : levels) {
    for (int i = l.level * 10; i < l.level * 10 + 10; ++i) {
      SCOPED_TRACE("question " + std::to_string(i));
      const Question& q = *(*math.questions)[static_cast<size_t>(i)];
      EXPECT_EQ(q.bonus, l.bonus);
      EXPECT_EQ(q.time, l.time);
      std::istringstream in(q.question);
      double a = 0, b = 0;
      std::string op;
      in >> a >> op >> b;
      EXPECT_GE(a, 1);
      EXPECT_LE(a, l.maxNumber);
      EXPECT_GE(b, 1);
      EXPECT_LE(b, l.maxNumber);
      const auto ops = math.allowedOperations(i);
      EXPECT_NE(std::find(ops.begin(), ops.end(), op), ops.end()) << op;

      ASSERT_EQ(q.answers.size(), 4u);
      EXPECT_TRUE(q.answers[0].isCorrect);
      EXPECT_EQ(q.answers[0].answer, numberText(valueOf(a, op, b)));
      std::set<std::string> texts;
      for (size_t k = 0; k < q.answers.size(); ++k) {
        texts.insert(q.answers[k].answer);
        if (k > 0) {
          EXPECT_FALSE(q.answers[k].isCorrect);
        }
      }
      EXPECT_EQ(texts.size(), 4u) << "answers must differ";
    }
  }
}

TEST(CategoryMath, OperationsOpenUpByQuestionNumber) {
  testing::TestGame game;
  CategoryMath& math = game->createNode("Math").add<CategoryMath>();
  const std::pair<int, std::vector<std::string>> cases[] = {
      {0, {"+"}}, {8, {"+"}}, {9, {"+", "-"}}, {18, {"+", "-"}}, {19, {"+", "-", "×"}}, {29, {"+", "-", "×", "÷"}},
  };
  for (const auto& [index, ops] : cases) EXPECT_EQ(math.allowedOperations(index), ops) << index;
}

TEST(CategoryMath, QuotientsAndTheirTexts) {
  EXPECT_EQ(numberText(quotientToHundredths(7, 3)), "2.33");
  EXPECT_EQ(numberText(quotientToHundredths(1, 8)), "0.12");  // 12.5 hundredths round to even
  EXPECT_EQ(numberText(quotientToHundredths(3, 8)), "0.38");
  EXPECT_EQ(numberText(quotientToHundredths(6, 3)), "2");
  EXPECT_EQ(numberText(quotientToHundredths(1, 2)), "0.5");
  EXPECT_EQ(numberText(quotientToHundredths(7, 3) + 4), "6.33");
  EXPECT_EQ(numberText(quotientToHundredths(1, 8) - 1), "-0.88");
  EXPECT_EQ(numberText(-12), "-12");
}

TEST(CategoryMath, ValidationClampsAndGeneratesOnRequest) {
  testing::TestGame game;
  Node& node = game->createNode("Math");
  Category& category = node.add<Category>();
  OrvGameController& controller = node.add<OrvGameController>();
  CategoryMath& math = node.add<CategoryMath>();
  math.useAdditionAtLevel = 0;
  math.useDivisionAtLevel = 1000;
  math.OnValidate();
  EXPECT_EQ(math.useAdditionAtLevel, 1);
  EXPECT_EQ(math.useDivisionAtLevel, 100);
  EXPECT_TRUE(math.quizChanged);
  EXPECT_TRUE(math.questions->empty());

  math.createQuestions = true;
  math.OnValidate();
  EXPECT_FALSE(math.createQuestions);
  EXPECT_FALSE(math.quizChanged);
  EXPECT_EQ(math.questions->size(), 100u);
  // The same very list for every holder on the object.
  EXPECT_EQ(category.questions, math.questions);
  EXPECT_EQ(controller.questions, math.questions);
}

TEST(CategoryMath, SameSeedSameQuestions) {
  auto generate = [] {
    testing::TestGameOptions options;
    options.seed = 7;
    testing::TestGame game(options);
    CategoryMath& math = game->createNode("Math").add<CategoryMath>();
    math.CreateQuestions();
    std::string all;
    EXPECT_EQ(math.questions->size(), 100u);  // a list to compare, not two empty ones
    for (auto& q : *math.questions) {
      all += q->question + "|";
      for (auto& a : q->answers) all += a.answer + ",";
    }
    return all;
  };
  const std::string first = generate();
  EXPECT_NE(first, "");
  EXPECT_EQ(first, generate());
}

}  // namespace
}  // namespace cc
