#pragma once
// OrvCategoryGrid: a grid of category buttons on a quiz scene's start screen.
// The first `startingCategories` are open; each later one opens once the one
// before it has been won (its name + "Completed" is 1 in the preference store).
// Pressing an open button hands that category to the quiz controller
// ("SetQuestions" or a question-file fetcher, "SetCategoryName", "StartGame")
// and hides the grid's screen. Main thread only.

#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/engine.h"
#include "quiz/category.h"

namespace cc {

class OrvCategoryGrid : public Component {
 public:
  Ref<Node> categoryGridObject;  // found as "CategoryGrid"
  Ref<Node> categoryObject;      // the button template, found as "CategoryGrid/Category"
  Ref<Node> thisTransform;
  Ref<Node> gameController;  // the object tagged "GameController"
  int startingCategories = 3;
  std::string lockedMessage = "Must complete previous category";
  Color lockedColor{0.5f, 0.5f, 0.5f, 1};
  std::vector<Ref<Category>> categories;
  int currentCategory = 0;

  void onEnable() override { SetCategory(currentCategory); }
  void onStart() override;
  void SetCategory(int i);
  // Category i's button may be pressed.
  bool isOpen(int i) const;
  static void describe(Describe<OrvCategoryGrid>& d);
};

}  // namespace cc
