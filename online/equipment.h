#pragma once
// The ranking screen's rows on the pooled list: the row model Equipment, its
// view, the list and the selection (the generic ones with nothing added).
// Main thread only.

#include <string>

#include "engine/ui/ui.h"
#include "listview/ui_list_controller.h"
#include "listview/ui_list_selection_manager.h"

namespace cc {

struct Equipment {
  std::string name;
  std::string category;
  float price = 0;  // the row's place, 1-based
  Picture icon;
  int32_t quantityInStock = 0;  // the score

  Equipment() = default;
  Equipment(std::string name_, std::string category_, float price_, Picture icon_, int32_t quantityInStock_)
      : name(std::move(name_)),
        category(std::move(category_)),
        price(price_),
        icon(std::move(icon_)),
        quantityInStock(quantityInStock_) {}
  const std::string& text() const { return name; }
  bool operator==(const Equipment&) const = default;
};

class EquipmentListItemView : public UIListItemView<Equipment> {
 public:
  Ref<Image> icon;
  // The row's texts: the player's name, the quizzes ended ("CUBES: N", the model's
  // `category`), the place (its `price`) and the score (its `quantityInStock`).
  Ref<Text> nameText, cubesText, placeText, pointsText;
  Color selectedColor = Color::white();
  Ref<Image> background;
  Color defaultColor = Color::white();

  // The view's own image becomes the background, its colour now the default colour.
  void onStart() override;
  void Refresh() override;
  void SetIsSelected(bool selected) override;
  static void describe(Describe<EquipmentListItemView>& d);
};

class EquipmentListController : public UIListController<Equipment, EquipmentListItemView> {
 public:
  static void describe(Describe<EquipmentListController>& d) {
    d.inherit<UIListController<Equipment, EquipmentListItemView>>().name("EquipmentListController");
  }
};

class EquipmentListSelectionManager : public UIListSelectionManager<Equipment, EquipmentListItemView> {
 public:
  static void describe(Describe<EquipmentListSelectionManager>& d) {
    d.inherit<UIListSelectionManager<Equipment, EquipmentListItemView>>().name("EquipmentListSelectionManager");
  }
};

}  // namespace cc
