#pragma once
// The plain list: one view per model, the view at position i showing model i.
// Main thread only.

#include <vector>

#include "listview/abstract_ui_list_controller.h"

namespace cc {

template <class ItemModel, class ItemView>
class UIListController : public AbstractUIListController<ItemModel, ItemView, std::vector<Ref<ItemView>>> {
  using Base = AbstractUIListController<ItemModel, ItemView, std::vector<Ref<ItemView>>>;

 public:
  using Base::itemModels;
  using Base::itemViews;
  using Base::SetData;

  // Appends the model and gives it a view; touches no other view.
  void AddItem(ItemModel model) override {
    Base::AddItem(std::move(model));
    ItemView& v = this->ItemViewFactory();
    itemViews.emplace_back(v);
    v.SetModel(itemModels.back());
  }
  bool RemoveItem(const ItemModel& model) override {
    int at = this->IndexOf(model);
    if (at < 0) return false;
    RemoveItemAt(at);
    return true;
  }
  void RemoveItemAt(int index) override {
    Base::RemoveItemAt(index);
    RemoveItemView(index);
  }
  // Rebinds every view (changed or not), makes views for new models, prunes the rest.
  void BuildViews() override {
    for (size_t i = 0; i < itemModels.size(); ++i) {
      ItemView* v = i < itemViews.size() ? itemViews[i].get() : nullptr;
      if (!v) {
        v = &this->ItemViewFactory();
        if (i < itemViews.size())
          itemViews[i] = Ref<ItemView>(v);  // the old one was destroyed behind the list's back
        else
          itemViews.emplace_back(v);
      }
      v->SetModel(itemModels[i]);
    }
    this->PruneViews();
  }
  void RemoveItemView(int index) override {
    detail::checkItemIndex(index, int64_t(itemViews.size()));
    if (ItemView* v = itemViews[size_t(index)].get()) this->RecycleItemView(*v);
    itemViews.erase(itemViews.begin() + index);
  }
  // The view showing model `index`; 0 <= index < Count(), else "Invalid item index".
  ItemView& GetViewAt(int index) const {
    detail::checkItemIndex(index, this->Count());
    return *itemViews[size_t(index)];
  }

  static void describe(Describe<UIListController>& d) { d.template inherit<Base>().name("UIListController"); }
};

}  // namespace cc
