#include "quiz/category_math.h"

#include <algorithm>
#include <cmath>

#include "quiz/category.h"
#include "quiz/orv_game_controller.h"

namespace cc {

void CategoryMath::describe(Describe<CategoryMath>& d) {
  d.name("CategoryMath")
      .field("categoryName", &CategoryMath::categoryName)
      .field("categoryIcon", &CategoryMath::categoryIcon)
      .field("categoryColor", &CategoryMath::categoryColor)
      .field("totalLevels", &CategoryMath::totalLevels)
      .field("questionsPerLevel", &CategoryMath::questionsPerLevel)
      .field("answersPerQuestion", &CategoryMath::answersPerQuestion)
      .field("numbersRange", &CategoryMath::numbersRange)
      .field("numbersRangeIncrease", &CategoryMath::numbersRangeIncrease)
      .field("bonusPerQuestion", &CategoryMath::bonusPerQuestion)
      .field("bonusIncrease", &CategoryMath::bonusIncrease)
      .field("timePerQuestion", &CategoryMath::timePerQuestion)
      .field("timeIncrease", &CategoryMath::timeIncrease)
      .field("useAdditionAtLevel", &CategoryMath::useAdditionAtLevel)
      .field("useSubtractionAtLevel", &CategoryMath::useSubtractionAtLevel)
      .field("useMultiplicationAtLevel", &CategoryMath::useMultiplicationAtLevel)
      .field("useDivisionAtLevel", &CategoryMath::useDivisionAtLevel)
      .field("createQuestions", &CategoryMath::createQuestions)
      .field("quizChanged", &CategoryMath::quizChanged)
      .field("questions", &CategoryMath::questions)
      .field("alreadyUsed", &CategoryMath::alreadyUsed)
      .field("categoryObject", &CategoryMath::categoryObject)
      .field("categoryIndex", &CategoryMath::categoryIndex)
      .method("OnValidate", &CategoryMath::OnValidate)
      .method("CreateQuestions", &CategoryMath::CreateQuestions);
}

void CategoryMath::onCreate() {
  if (!quizChanged) return;
  CreateQuestions();
  quizChanged = false;
}

void CategoryMath::OnValidate() {
  const int total = std::max(1, totalLevels * questionsPerLevel);
  for (int* threshold : {&useAdditionAtLevel, &useSubtractionAtLevel, &useMultiplicationAtLevel, &useDivisionAtLevel})
    *threshold = std::clamp(*threshold, 1, total);
  quizChanged = true;
  if (createQuestions) {
    CreateQuestions();
    createQuestions = false;
    quizChanged = false;
  }
}

std::vector<std::string> CategoryMath::allowedOperations(int index) const {
  std::vector<std::string> ops;
  if (index >= useAdditionAtLevel - 1) ops.push_back("+");
  if (index >= useSubtractionAtLevel - 1) ops.push_back("-");
  if (index >= useMultiplicationAtLevel - 1) ops.push_back("×");
  if (index >= useDivisionAtLevel - 1) ops.push_back("÷");
  return ops;
}

double quotientToHundredths(double a, double b) { return std::nearbyint(a / b * 100.0) / 100.0; }

std::string numberText(double value) {
  // Through whole hundredths, so that sums such as 2.33 + 4 never show binary noise.
  const long long cents = std::llround(value * 100.0);
  const long long magnitude = cents < 0 ? -cents : cents;
  std::string text = (cents < 0 ? "-" : "") + std::to_string(magnitude / 100);
  const long long fraction = magnitude % 100;
  if (fraction != 0) {
    text += '.';
    text += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
  }
  return text;
}

void CategoryMath::CreateQuestions() {
  Random& random = engine().random();
  const int perLevel = std::max(1, questionsPerLevel);
  const int total = std::max(0, totalLevels * questionsPerLevel);
  auto list = makeQuestionList();
  list->reserve(static_cast<size_t>(total));
  for (int i = 0; i < total; ++i) {
    const int level = i / perLevel;
    std::vector<std::string> ops = allowedOperations(i);
    // A configuration that allows nothing yet still gets sums rather than no question.
    if (ops.empty()) ops.push_back("+");
    const int bound = numbersRange + level * numbersRangeIncrease;
    const double a = random.intBetween(1, bound - 1);
    const size_t pick = std::min(ops.size() - 1, static_cast<size_t>(random.unit() * static_cast<double>(ops.size())));
    const std::string& op = ops[pick];
    const double b = random.intBetween(1, bound - 1);
    double result = 0;
    if (op == "+")
      result = a + b;
    else if (op == "-")
      result = a - b;
    else if (op == "×")
      result = a * b;
    else
      result = quotientToHundredths(a, b);

    auto q = std::make_shared<Question>();
    q->question = numberText(a) + " " + op + " " + numberText(b);
    q->answers.resize(static_cast<size_t>(std::max(0, answersPerQuestion)));
    for (size_t k = 0; k < q->answers.size(); ++k) {
      const double square = static_cast<double>(k * k);
      const double value = k == 0 ? result : random.unit() > 0.5 ? result + square : result - square;
      q->answers[k].answer = numberText(value);
      q->answers[k].isCorrect = k == 0;
    }
    q->bonus = static_cast<float>(bonusPerQuestion + level * bonusIncrease);
    q->time = static_cast<float>(timePerQuestion + level * timeIncrease);
    list->push_back(std::move(q));
  }
  questions = list;
  if (auto* controller = get<OrvGameController>()) controller->questions = list;
  if (Category* category = get<Category>()) category->questions = list;
}

}  // namespace cc
