#pragma once
// CategoryMath: a category whose questions are generated sums, differences,
// products and quotients of random whole numbers, level by level; each level
// widens the numbers and raises the bonus and the time. The first answer of
// each generated question is the right one; the quiz shuffles what it shows.
// Main thread only; draws come from the engine's random source.

#include <string>
#include <vector>

#include "engine/engine.h"
#include "quiz/records.h"

namespace cc {

class CategoryMath : public Component {
 public:
  std::string categoryName;
  Picture categoryIcon;
  Color categoryColor = Color::red();
  int totalLevels = 10;
  int questionsPerLevel = 10;
  int answersPerQuestion = 4;
  int numbersRange = 9;  // exclusive upper bound of the numbers in level 0
  int numbersRangeIncrease = 10;
  int bonusPerQuestion = 100;
  int bonusIncrease = 100;
  int timePerQuestion = 5;
  int timeIncrease = 2;
  // 1-based numbers of the first question (not level) that may use each operation.
  int useAdditionAtLevel = 1;
  int useSubtractionAtLevel = 10;
  int useMultiplicationAtLevel = 20;
  int useDivisionAtLevel = 30;
  bool createQuestions = false;
  bool quizChanged = false;
  QuestionList questions = makeQuestionList();
  bool alreadyUsed = false;
  Ref<Node> categoryObject;
  int categoryIndex = 0;

  static void describe(Describe<CategoryMath>& d);
  void onCreate() override;

  // Edit-time check: clamps the thresholds to the questions there are and
  // generates at once when asked to.
  void OnValidate();
  // Replaces questions by a new generated list; a quiz controller and a Category
  // on the same object get that very list too.
  void CreateQuestions();

  // The operations question `index` (0-based) may use, in the order + - × ÷.
  std::vector<std::string> allowedOperations(int index) const;
};

// a ÷ b to two decimals, halves to the even hundredth.
double quotientToHundredths(double a, double b);
// A number as an answer shows it: whole numbers without decimals, others with
// at most two, a point as the separator.
std::string numberText(double value);

}  // namespace cc
