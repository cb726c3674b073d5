#include "content/orv_category_selector.h"

#include <glm/gtc/quaternion.hpp>

#include "content/category_picking.h"
#include "engine/ui/ui.h"
#include "quiz/orv_game_controller.h"

namespace cc {

namespace {
glm::quat aboutDepthAxis(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }
}  // namespace

void OrvCategorySelector::describe(Describe<OrvCategorySelector>& d) {
  d.name("OrvCategorySelector")
      .field("categoryWheelObject", &OrvCategorySelector::categoryWheelObject)
      .field("categoryGridObject", &OrvCategorySelector::categoryGridObject)
      .field("wheelPointer", &OrvCategorySelector::wheelPointer)
      .field("categoryObject", &OrvCategorySelector::categoryObject)
      .field("thisTransform", &OrvCategorySelector::thisTransform)
      .field("gameController", &OrvCategorySelector::gameController)
      .field("categories", &OrvCategorySelector::categories)
      .field("currentCategory", &OrvCategorySelector::currentCategory)
      .field("sliceSize", &OrvCategorySelector::sliceSize)
      .field("sliceAngle", &OrvCategorySelector::sliceAngle)
      .field("categoriesToVictory", &OrvCategorySelector::categoriesToVictory)
      .field("victoryCanvas", &OrvCategorySelector::victoryCanvas)
      .field("soundVictory", &OrvCategorySelector::soundVictory)
      .field("randomize", &OrvCategorySelector::randomize)
      .field("index", &OrvCategorySelector::index)
      .method("SetCategory", &OrvCategorySelector::SetCategory)
      .method("StartGame", &OrvCategorySelector::StartGame);
}

std::vector<Ref<Category>>& OrvCategorySelector::ShuffleCategories(std::vector<Ref<Category>>& list) {
  const int last = int(list.size()) - 1;
  for (int k = 0; k <= last; ++k) std::swap(list[size_t(k)], list[size_t(engine().random().intBetween(k, last))]);
  return list;
}

Node* OrvCategorySelector::wheel() const {
  return categoryWheelObject ? categoryWheelObject->find("WheelHolder/Wheel") : nullptr;
}

void OrvCategorySelector::onStart() {
  Engine& e = engine();
  thisTransform = &node();
  if (randomize) ShuffleCategories(categories);
  if (Node* n = e.findWithTag("GameController")) gameController = n;
  if (Node* n = e.find("CategoryWheel")) categoryWheelObject = n;
  if (Node* n = e.find("CategoryGrid")) categoryGridObject = n;
  if (Node* n = findByPath(e, "CategoryWheel/Pointer")) wheelPointer = n;
  if (Node* n = findByPath(e, "CategoryWheel/WheelHolder/Wheel/Category")) categoryObject = n;
  if (Node* n = findByPath(e, "CategoryGrid/Category")) categoryObject = n;
  buildWheel();
  buildGrid();
  SetCategory(currentCategory);
}

void OrvCategorySelector::buildWheel() {
  Node* turning = wheel();
  if (!categoryWheelObject || !categoryObject || !turning || categories.empty()) return;
  const int n = int(categories.size());
  sliceSize = 1.0f / float(n);
  sliceAngle = float(360 / n);
  Node& templ = *categoryObject;
  for (index = 0; index < n; ++index) {
    Category* category = categories[size_t(index)].get();
    if (!category) continue;
    Node& slice = picking::copyTemplate(engine(), templ, *turning);
    slice.transform.rotation = aboutDepthAxis(sliceAngle * float(index));
    if (Node* part = slice.child("Slice"))
      if (auto* image = part->get<Image>()) {
        image->color = category->categoryColor;
        image->fillAmount = sliceSize;
      }
    picking::setChildText(slice, category->categoryName);
    category->categoryObject = &slice;
    picking::setChildIcon(slice, category->categoryIcon);
    // The icon sits in the middle of its slice: turned about the wheel's centre
    // (the slice's pivot) by half a slice, the way the slice fills (clockwise).
    if (Node* icon = slice.child("Icon"))
      if (auto* rect = icon->get<UIRect>()) {
        const glm::quat half = aboutDepthAxis(-sliceAngle / 2);
        rect->anchoredPosition = glm::vec2(half * glm::vec3(rect->anchoredPosition, 0));
        icon->transform.rotation = half * icon->transform.rotation;
      }
  }
  templ.setActive(false);
}

void OrvCategorySelector::buildGrid() {
  if (!categoryGridObject || !categoryObject) return;
  Node& templ = *categoryObject;
  Ref<OrvCategorySelector> self(this);
  for (index = 0; index < int(categories.size()); ++index) {
    Category* category = categories[size_t(index)].get();
    if (!category) continue;
    Node& button = picking::copyTemplate(engine(), templ, *categoryGridObject);
    picking::setChildText(button, category->categoryName);
    category->categoryObject = &button;
    picking::setChildIcon(button, category->categoryIcon);
    category->categoryIndex = index;
    const int i = index;
    if (auto* b = button.get<Button>())
      b->addListener([self, i] {
        if (self) self->SetCategory(i);
      });
  }
  templ.setActive(false);
}

void OrvCategorySelector::SetCategory(int i) {
  if (i < 0 || size_t(i) >= categories.size() || !categories[size_t(i)]) return;
  Category& category = *categories[size_t(i)];
  if (!category.subcategories.empty()) category.UpdateSubcategories();
  if (categoryWheelObject) {
    if (Node* turning = wheel()) turning->transform.rotation = aboutDepthAxis(-(float(i) * sliceAngle));
    picking::playAnimation(*categoryWheelObject);
    picking::sendQuestions(category, gameController.get());
  }
  if (categoryGridObject) picking::sendQuestions(category, gameController.get());
}

void OrvCategorySelector::StartGame() {
  if (currentCategory < 0 || size_t(currentCategory) >= categories.size() || !categories[size_t(currentCategory)]) {
    engine().log().warning(label() + ": no category left to play");
    return;
  }
  Category& category = *categories[size_t(currentCategory)];
  auto* quiz = gameController ? gameController->get<OrvGameController>() : nullptr;
  if (Component* fetcher = picking::fetcherOf(category)) {
    Node& copy = engine().copy(fetcher->node());
    if (quiz) {
      for (auto& c : copy.components())
        if (c->type().name == fetcher->type().name) quiz->dynamicXML = c.get();
    }
  }
  if (gameController) gameController->send("StartGame");
  if (category.categoryObject) category.categoryObject->setActive(false);
  category.alreadyUsed = true;
  ++currentCategory;
  if (currentCategory == categoriesToVictory && quiz) {
    quiz->victoryCanvas = victoryCanvas;
    quiz->soundVictory = soundVictory;
  }
}

}  // namespace cc
