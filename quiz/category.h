#pragma once
// Category: a named question list on a scene object, for the category pickers
// and the question-file fetcher. Its list can be read from a question file or
// made from its subcategories' lists (the same shared records, in order).
// Main thread only.

#include <string>
#include <vector>

#include "engine/engine.h"
#include "quiz/question_file.h"
#include "quiz/records.h"

namespace cc {

class Category : public Component {
 public:
  int categoryState = 0;  // stored with the category; nothing in the quiz reads it
  std::string categoryName;
  Picture categoryIcon;
  Color categoryColor = Color::red();
  QuestionList questions = makeQuestionList();
  QuestionList questionsTemp;  // work list of UpdateSubcategories and the reader
  std::vector<Ref<Category>> subcategories;
  bool alreadyUsed = false;
  Ref<Node> categoryObject;  // its button in a picker
  int categoryIndex = 0;
  int index = 0, indexB = 0;
  bool updateSubcategories = false;  // edit-time request to rebuild from the subcategories

  static void describe(Describe<Category>& d);

  // Edit-time check: honours the request to rebuild from the subcategories.
  void OnValidate();
  // questions becomes a new array of every subcategory's questions, in order.
  // Subcategories that are gone are skipped.
  void UpdateSubcategories();
  // Reads a question file into questions (after the current ones when
  // appending). A file that cannot be read leaves the list as it was and
  // logs one error with its position; the result says what happened.
  QuestionFileResult LoadXml(const std::string& xmlText, bool append);
  QuestionFileResult LoadXml(const std::string& xmlText) { return LoadXml(xmlText, false); }
  std::string SaveXml();  // not const: methods reached by name are non-const
};

}  // namespace cc
