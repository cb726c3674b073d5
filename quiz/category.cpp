#include "quiz/category.h"

namespace cc {

void Category::describe(Describe<Category>& d) {
  d.name("Category")
      .field("categoryState", &Category::categoryState)
      .field("categoryName", &Category::categoryName)
      .field("categoryIcon", &Category::categoryIcon)
      .field("categoryColor", &Category::categoryColor)
      .field("questions", &Category::questions)
      .field("questionsTemp", &Category::questionsTemp)
      .field("subcategories", &Category::subcategories)
      .field("alreadyUsed", &Category::alreadyUsed)
      .field("categoryObject", &Category::categoryObject)
      .field("categoryIndex", &Category::categoryIndex)
      .field("index", &Category::index)
      .field("indexB", &Category::indexB)
      .field("updateSubcategories", &Category::updateSubcategories)
      .method("OnValidate", &Category::OnValidate)
      .method("UpdateSubcategories", &Category::UpdateSubcategories)
      .method("LoadXml", static_cast<QuestionFileResult (Category::*)(const std::string&)>(&Category::LoadXml))
      .method("SaveXml", &Category::SaveXml);
}

void Category::OnValidate() {
  if (!updateSubcategories) return;
  updateSubcategories = false;
  if (!subcategories.empty()) UpdateSubcategories();
}

void Category::UpdateSubcategories() {
  size_t total = 0;
  for (const Ref<Category>& sub : subcategories)
    if (sub && sub->questions) total += sub->questions->size();
  questionsTemp = makeQuestionList();
  questionsTemp->reserve(total);
  for (const Ref<Category>& sub : subcategories)
    if (sub && sub->questions)
      questionsTemp->insert(questionsTemp->end(), sub->questions->begin(), sub->questions->end());
  questions = questionsTemp;
}

QuestionFileResult Category::LoadXml(const std::string& xmlText, bool append) {
  QuestionFileResult result =
      cc::LoadXml(questions, questionsTemp, xmlText, append, engine().service<QuestionFileSettings>());
  logQuestionFileResult(engine().log(), result, label());
  return result;
}

// The same writer as the controller's, web addresses included: the device copy
// of a fetched category's list must not lose the addresses of its media.
std::string Category::SaveXml() { return cc::SaveXml(questions); }

}  // namespace cc
