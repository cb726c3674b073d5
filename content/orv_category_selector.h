#pragma once
// OrvCategorySelector: a wheel of category slices (and optionally a grid of
// buttons) on a quiz scene's start screen. The wheel turns to the category to
// play next and hands its questions to the quiz controller; `StartGame` plays
// it, and after `categoriesToVictory` categories the controller's victory
// screen and sound are armed. Main thread only.

#include <vector>

#include "engine/engine.h"
#include "engine/media/media.h"
#include "quiz/category.h"

namespace cc {

class OrvCategorySelector : public Component {
 public:
  Ref<Node> categoryWheelObject;  // found as "CategoryWheel"; its "WheelHolder/Wheel" turns
  Ref<Node> categoryGridObject;   // found as "CategoryGrid"
  Ref<Node> wheelPointer;         // found as "CategoryWheel/Pointer"
  Ref<Node> categoryObject;       // the slice (or button) template
  Ref<Node> thisTransform;
  Ref<Node> gameController;  // the object tagged "GameController"
  std::vector<Ref<Category>> categories;
  int currentCategory = 0;
  float sliceSize = 0;   // 1 / number of categories
  float sliceAngle = 0;  // 360 / number of categories, rounded down
  int categoriesToVictory = 3;
  Ref<Node> victoryCanvas;
  SoundClip soundVictory;
  bool randomize = true;
  int index = 0;

  void onEnable() override { SetCategory(currentCategory); }
  void onStart() override;
  void SetCategory(int i);
  void StartGame();
  std::vector<Ref<Category>>& ShuffleCategories(std::vector<Ref<Category>>& list);
  static void describe(Describe<OrvCategorySelector>& d);

 private:
  void buildWheel();
  void buildGrid();
  Node* wheel() const;
};

}  // namespace cc
