#pragma once
// Single or multiple selection for a UIListController on the same object:
// clicking a view toggles its selection; the selection keeps views and their
// models in selection order, holds at most maxSelectedItems, and follows
// selectionFullBehaviour when a new item comes while it is full. The manager
// does not watch the list: a view rebound or recycled while selected keeps its
// old pair here until it is deselected. Main thread only.

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "listview/ui_list_controller.h"

namespace cc {

enum class SelectionFullBehavior { Ignore = 0, DeselectOldest = 1 };

template <class ItemModel, class ItemView>
class UIListSelectionManager : public Component {
 public:
  int maxSelectedItems = 1;
  SelectionFullBehavior selectionFullBehaviour = SelectionFullBehavior::Ignore;
  ModelEvent<ItemModel> selectedItemEvent;
  ModelEvent<ItemModel> deselectedItemEvent;
  ListEvent<> selectionChangedEvent;
  Ref<UIListController<ItemModel, ItemView>> controller;
  std::vector<Ref<ItemView>> selectedViews;  // oldest first
  std::vector<ItemModel> selectedModels;     // their models, same order

  UIListSelectionManager() = default;
  // A copy takes the settings and the scene's wiring; it selects nothing and finds its controller at start.
  UIListSelectionManager(const UIListSelectionManager& o)
      : Component(o),
        maxSelectedItems(o.maxSelectedItems),
        selectionFullBehaviour(o.selectionFullBehaviour),
        selectedItemEvent(o.selectedItemEvent),
        deselectedItemEvent(o.deselectedItemEvent),
        selectionChangedEvent(o.selectionChangedEvent) {}

  ModelEvent<ItemModel>& SelectedItemEvent() { return selectedItemEvent; }
  ModelEvent<ItemModel>& DeselectedItemEvent() { return deselectedItemEvent; }
  ListEvent<>& SelectionChangedEvent() { return selectionChangedEvent; }

  void onStart() override {
    controller = Ref<UIListController<ItemModel, ItemView>>(get<UIListController<ItemModel, ItemView>>());
    if (!controller) return;
    listener_ = controller->ClickedViewEvent().addListener([this](ItemView& v) { ToggleSelection(v); });
  }
  void onDestroy() override {
    if (auto* c = controller.get()) c->ClickedViewEvent().removeListener(listener_);
  }

  // Selects the model's view; nothing when it is selected already or not in the list.
  virtual void Select(const ItemModel& model) {
    if (IsSelected(model)) return;
    auto* c = controller.get();
    if (!c) return;
    int at = c->IndexOf(model);
    if (at >= 0) SelectView(c->GetViewAt(at));
  }
  virtual void Deselect(const ItemModel& model) {
    int at = indexOfModel(model);
    if (at < 0) return;
    DeselectAt(at);
    selectionChangedEvent.raise();
  }
  virtual void ToggleSelection(const ItemModel& model) {
    int at = indexOfModel(model);
    if (at < 0)
      Select(model);
    else
      DeselectAt(at);
    selectionChangedEvent.raise();
  }
  virtual bool IsSelected(const ItemModel& model) const { return indexOfModel(model) >= 0; }
  void ClearSelection() {
    while (!selectedViews.empty()) DeselectAt(int(selectedViews.size()) - 1);
    selectionChangedEvent.raise();
  }

  virtual int MaxSelectedItems() const { return maxSelectedItems; }
  // Deselects the newest until the selection fits (all of it for 0 or less).
  virtual void SetMaxSelectedItems(int value) {
    maxSelectedItems = value;
    int keep = std::max(value, 0);
    if (int(selectedViews.size()) <= keep) return;
    while (int(selectedViews.size()) > keep) DeselectAt(int(selectedViews.size()) - 1);
    selectionChangedEvent.raise();
  }
  SelectionFullBehavior SelectBehaviorWhenFull() const { return selectionFullBehaviour; }
  void SetSelectBehaviorWhenFull(SelectionFullBehavior b) { selectionFullBehaviour = b; }

  std::span<const ItemModel> SelectedItems() const { return selectedModels; }
  void SetSelectedItems(std::span<const ItemModel> models) {
    std::vector<ItemModel> wanted(models.begin(), models.end());  // the span may be our own selection
    ClearSelection();
    for (const ItemModel& m : wanted) Select(m);
    selectionChangedEvent.raise();
  }
  std::optional<ItemModel> FirstSelectedItem() const {
    if (selectedModels.empty()) return std::nullopt;
    return selectedModels.front();
  }

  static void describe(Describe<UIListSelectionManager>& d) {
    d.name("UIListSelectionManager")
        .field("maxSelectedItems", &UIListSelectionManager::maxSelectedItems)
        .field("selectionFullBehaviour", &UIListSelectionManager::selectionFullBehaviour)
        .field("selectedItemEvent", &UIListSelectionManager::selectedItemEvent)
        .field("deselectedItemEvent", &UIListSelectionManager::deselectedItemEvent)
        .field("selectionChangedEvent", &UIListSelectionManager::selectionChangedEvent)
        .method("ClearSelection", &UIListSelectionManager::ClearSelection)
        .method("SetMaxSelectedItems", &UIListSelectionManager::SetMaxSelectedItems);
  }

 protected:
  // A click: selects the view, or deselects it when it is selected.
  virtual void ToggleSelection(ItemView& view) {
    auto it = std::find(selectedViews.begin(), selectedViews.end(), Ref<ItemView>(view));
    if (it == selectedViews.end())
      SelectView(view);
    else
      DeselectAt(int(it - selectedViews.begin()));
  }
  virtual void SelectView(ItemView& view) {
    if (int(selectedViews.size()) >= maxSelectedItems &&
        selectionFullBehaviour == SelectionFullBehavior::DeselectOldest && !selectedViews.empty())
      DeselectAt(0);
    if (int(selectedViews.size()) >= maxSelectedItems) return;
    view.SetIsSelected(true);
    selectedViews.emplace_back(view);
    selectedModels.push_back(view.Model());
    selectedItemEvent.raise(selectedModels.back());
    selectionChangedEvent.raise();
  }
  // Raises the deselected event with the model that was selected with the view.
  // 0 <= index < the number selected, else "Invalid item index".
  virtual void DeselectAt(int index) {
    detail::checkItemIndex(index, int64_t(selectedViews.size()));
    Ref<ItemView> view = selectedViews[size_t(index)];
    ItemModel model = selectedModels[size_t(index)];
    selectedViews.erase(selectedViews.begin() + index);
    selectedModels.erase(selectedModels.begin() + index);
    if (ItemView* v = view.get()) v->SetIsSelected(false);  // a view destroyed since has nothing to show
    deselectedItemEvent.raise(model);
    selectionChangedEvent.raise();
  }

 private:
  int indexOfModel(const ItemModel& model) const {
    auto it = std::find(selectedModels.begin(), selectedModels.end(), model);
    return it == selectedModels.end() ? -1 : int(it - selectedModels.begin());
  }

  ListenerId listener_ = 0;
};

}  // namespace cc
