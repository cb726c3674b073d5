#include "content/orv_category_grid.h"

#include <cmath>

#include "content/category_picking.h"
#include "engine/store/preferences.h"
#include "engine/ui/ui.h"
#include "quiz/orv_game_controller.h"
#include "world/keys.h"

namespace cc {

void OrvCategoryGrid::describe(Describe<OrvCategoryGrid>& d) {
  d.name("OrvCategoryGrid")
      .field("categoryGridObject", &OrvCategoryGrid::categoryGridObject)
      .field("categoryObject", &OrvCategoryGrid::categoryObject)
      .field("thisTransform", &OrvCategoryGrid::thisTransform)
      .field("gameController", &OrvCategoryGrid::gameController)
      .field("startingCategories", &OrvCategoryGrid::startingCategories)
      .field("lockedMessage", &OrvCategoryGrid::lockedMessage)
      .field("lockedColor", &OrvCategoryGrid::lockedColor)
      .field("categories", &OrvCategoryGrid::categories)
      .field("currentCategory", &OrvCategoryGrid::currentCategory)
      .method("SetCategory", &OrvCategoryGrid::SetCategory);
}

bool OrvCategoryGrid::isOpen(int i) const {
  if (i < startingCategories) return true;
  const Category* previous = i >= 1 && size_t(i - 1) < categories.size() ? categories[size_t(i - 1)].get() : nullptr;
  if (!previous) return false;
  return engine().service<Preferences>().getInt(keys::completedKey(previous->categoryName)) == keys::categoryCompleted;
}

void OrvCategoryGrid::onStart() {
  Engine& e = engine();
  thisTransform = &node();
  if (Node* controller = e.findWithTag("GameController")) gameController = controller;
  if (Node* grid = e.find("CategoryGrid")) categoryGridObject = grid;
  if (Node* templ = findByPath(e, "CategoryGrid/Category")) categoryObject = templ;
  if (!categoryGridObject || !categoryObject) return;

  Node& grid = *categoryGridObject;
  Node& templ = *categoryObject;
  Ref<OrvCategoryGrid> self(this);
  Ref<Node> own(&node());
  for (int i = 0; i < int(categories.size()); ++i) {
    Category* category = categories[size_t(i)].get();
    if (!category) continue;
    Node& button = picking::copyTemplate(e, templ, grid);
    picking::setChildText(button, category->categoryName);
    category->categoryObject = &button;
    picking::setChildIcon(button, category->categoryIcon);
    auto* image = button.get<Image>();
    if (image) image->color = category->categoryColor;
    if (isOpen(i)) {
      if (auto* b = button.get<Button>())
        b->addListener([self, own, i] {
          if (self) self->SetCategory(i);
          if (own) own->setActive(false);
        });
      if (grid.childCount() > 1)
        if (EventSystem* events = EventSystem::current(e)) events->setSelected(&grid.child(1));
    } else {
      picking::setChildText(button, lockedMessage);
      if (image) image->color = lockedColor;
    }
  }
  templ.setActive(false);

  if (auto* layout = grid.get<GridLayout>()) {
    const int columns = std::max(1, layout->constraintCount);
    const int rows = (int(categories.size()) + columns - 1) / columns;
    if (auto* rect = grid.get<UIRect>())
      rect->setSize({rect->size().x, float(rows) * (layout->cellSize.y + layout->spacing.y)});
  }
}

void OrvCategoryGrid::SetCategory(int i) {
  if (!categoryGridObject) return;
  if (i < 0 || size_t(i) >= categories.size() || !categories[size_t(i)]) {
    engine().log().warning(label() + ": no category " + std::to_string(i));
    return;
  }
  Category& category = *categories[size_t(i)];
  Node* controller = gameController.get();
  if (Component* fetcher = picking::fetcherOf(category)) {
    if (controller) {
      // The copy carries the fetcher's address and address type (and the rest of its settings).
      Component& copy = engine().copyComponent(*fetcher, *controller);
      if (auto* quiz = controller->get<OrvGameController>()) quiz->dynamicXML = &copy;
    }
  } else {
    picking::sendQuestions(category, controller);
  }
  if (controller) {
    controller->send("SetCategoryName", category.categoryName);
    controller->send("StartGame");
  }
}

}  // namespace cc
