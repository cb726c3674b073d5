#include "online/equipment.h"

#include "engine/engine.h"
#include "online/culture.h"

namespace cc {

void EquipmentListItemView::onStart() {
  background = Ref<Image>(get<Image>());
  if (Image* b = background.get()) defaultColor = b->color;
}

void EquipmentListItemView::Refresh() {
  if (Text* t = nameText.get()) t->text = model.name;
  if (Text* t = placeText.get()) t->text = engine().service<Culture>().wholeNumber(model.price);
  if (Text* t = cubesText.get()) t->text = model.category;
  if (Text* t = pointsText.get()) t->text = std::to_string(model.quantityInStock);
  if (Image* i = icon.get()) i->picture = model.icon;
}

void EquipmentListItemView::SetIsSelected(bool selected) {
  UIListItemView::SetIsSelected(selected);
  if (Image* b = background.get()) b->color = selected ? selectedColor : defaultColor;
}

void EquipmentListItemView::describe(Describe<EquipmentListItemView>& d) {
  d.inherit<UIListItemView<Equipment>>()
      .name("EquipmentListItemView")
      .field("icon", &EquipmentListItemView::icon)
      .field("nameText", &EquipmentListItemView::nameText)
      .field("cubesText", &EquipmentListItemView::cubesText)
      .field("placeText", &EquipmentListItemView::placeText)
      .field("pointsText", &EquipmentListItemView::pointsText)
      .field("selectedColor", &EquipmentListItemView::selectedColor)
      .field("background", &EquipmentListItemView::background)
      .field("defaultColor", &EquipmentListItemView::defaultColor);
}

}  // namespace cc
