#pragma once
// The generic list controller: an ordered list of item models, each shown by
// an item view copied from a template. Views no longer needed are hidden and
// kept in a pool for reuse (the most recently pooled first) up to maxPoolSize,
// and destroyed beyond it. Concrete controllers decide which models get views
// (UIListController: all of them; VirtualizedUIListController: those in sight).
// Every call that takes a position checks it before it changes anything.
// Main thread only.

#include <concepts>
#include <list>
#include <span>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "listview/argument_out_of_range.h"
#include "listview/list_event.h"
#include "listview/ui_list_item_view.h"

namespace cc {

// Raised with one model.
template <class M>
using ModelEvent = ListEvent<M>;

template <class ItemModel, class ItemView, class ItemViewCollection>
requires std::derived_from<ItemView, UIListItemView<ItemModel>> && std::equality_comparable<ItemModel>
class AbstractUIListController : public Component {
 public:
  // Settings, from the scene.
  Ref<ItemView> itemViewTemplate;
  int maxPoolSize = 0;  // negative: no limit
  int startingPoolSize = 0;

  ModelEvent<ItemModel> clickedItemEvent;
  ListEvent<ItemView&> clickedViewEvent;

  std::vector<ItemModel> itemModels;
  ItemViewCollection itemViews;       // views in use
  std::list<Ref<ItemView>> viewPool;  // hidden views; the last is reused first

  AbstractUIListController() = default;
  // A copy takes the settings and the scene's wiring; its content starts empty.
  AbstractUIListController(const AbstractUIListController& o)
      : Component(o),
        itemViewTemplate(o.itemViewTemplate),
        maxPoolSize(o.maxPoolSize),
        startingPoolSize(o.startingPoolSize),
        clickedItemEvent(o.clickedItemEvent),
        clickedViewEvent(o.clickedViewEvent) {}

  ModelEvent<ItemModel>& ClickedItemEvent() { return clickedItemEvent; }
  ListEvent<ItemView&>& ClickedViewEvent() { return clickedViewEvent; }

  // Fills the pool with startingPoolSize new hidden views (even beyond maxPoolSize).
  void onStart() override {
    for (int i = 0; i < startingPoolSize; ++i) {
      ItemView& v = CreateView();
      viewPool.emplace_back(v);
      v.node().setActive(false);
    }
  }

  // Appends the model; this class makes no view for it.
  virtual void AddItem(ItemModel model) { itemModels.push_back(std::move(model)); }
  virtual void AddRange(std::span<const ItemModel> models) {
    itemModels.insert(itemModels.end(), models.begin(), models.end());
    BuildViews();
  }
  // 0 <= index <= Count(); anything else fails with "Invalid item index".
  virtual void InsertItem(int index, ItemModel model) {
    detail::checkItemIndex(index, Count() + 1);
    itemModels.insert(itemModels.begin() + index, std::move(model));
    BuildViews();
  }
  virtual bool Contains(const ItemModel& model) const { return IndexOf(model) >= 0; }
  // -1 when absent.
  virtual int IndexOf(const ItemModel& model) const {
    for (size_t i = 0; i < itemModels.size(); ++i)
      if (itemModels[i] == model) return int(i);
    return -1;
  }
  virtual bool RemoveItem(const ItemModel& model) = 0;
  // Removes the model only; 0 <= index < Count(), else "Invalid item index".
  virtual void RemoveItemAt(int index) {
    detail::checkItemIndex(index, Count());
    itemModels.erase(itemModels.begin() + index);
  }
  // Refreshes every view in use, in order.
  virtual void Refresh() {
    for (auto& v : itemViews)
      if (ItemView* p = v.get()) p->Refresh();
  }
  virtual void Clear() {
    itemModels.clear();
    PruneViews();
  }
  // Replaces the content and builds the views.
  virtual void SetData(std::span<const ItemModel> models) {
    itemModels.assign(models.begin(), models.end());
    BuildViews();
  }
  void SetData(const std::vector<ItemModel>& models) { SetData(std::span<const ItemModel>(models)); }
  virtual std::span<const ItemModel> Data() const { return itemModels; }
  virtual void BuildViews() = 0;
  // Drops views from the end while there are more views than models.
  virtual void PruneViews() {
    while (itemViews.size() > itemModels.size()) RemoveItemView(int(itemViews.size()) - 1);
  }
  virtual void RemoveItemView(int index) = 0;
  // Pools the view, or destroys it when the pool is full.
  virtual void RecycleItemView(ItemView& view) {
    view.node().setActive(false);
    if (maxPoolSize >= 0 && int(viewPool.size()) >= maxPoolSize)
      engine().destroy(view.node());
    else
      viewPool.emplace_back(view);
  }
  // A view for use: the most recently pooled one, shown and moved last among the
  // controller's children, or a new one when the pool is empty.
  virtual ItemView& ItemViewFactory() {
    while (!viewPool.empty()) {
      Ref<ItemView> r = std::move(viewPool.back());
      viewPool.pop_back();
      ItemView* v = r.get();
      if (!v || v->node().destroyed()) continue;  // destroyed behind the list's back
      Node& n = v->node();
      n.setSiblingIndex(node().childCount() - 1);
      n.setActive(true);
      return *v;
    }
    return CreateView();
  }
  // Copies the template under the controller and listens to the copy's clicks.
  virtual ItemView& CreateView() {
    if (!itemViewTemplate) throw std::logic_error(label() + ": no item view template");
    Node& copy = engine().copy(itemViewTemplate->node(), &node());
    copy.setActive(true);
    ItemView* view = copy.get<ItemView>();
    if (!view) throw std::logic_error(label() + ": the item view template lost its view component");
    Ref<AbstractUIListController> self(this);
    view->ClickedEvent().addListener([self](UIListItemView<ItemModel>& v) {
      if (auto* c = self.get()) c->onItemClicked(static_cast<ItemView&>(v));
    });
    return *view;
  }
  virtual void onItemClicked(ItemView& view) {
    clickedViewEvent.raise(view);
    clickedItemEvent.raise(view.Model());
  }

  int Count() const { return int(itemModels.size()); }
  int CurrentPoolSize() const { return int(viewPool.size()); }
  int MaxPoolSize() const { return maxPoolSize; }
  // Does not trim the pool; the limit applies when views are recycled.
  void SetMaxPoolSize(int size) { maxPoolSize = size; }

  static void describe(Describe<AbstractUIListController>& d) {
    d.name("AbstractUIListController")
        .field("itemViewTemplate", &AbstractUIListController::itemViewTemplate)
        .field("maxPoolSize", &AbstractUIListController::maxPoolSize)
        .field("startingPoolSize", &AbstractUIListController::startingPoolSize)
        .field("clickedItemEvent", &AbstractUIListController::clickedItemEvent)
        .field("clickedViewEvent", &AbstractUIListController::clickedViewEvent)
        .method("RemoveItemAt", &AbstractUIListController::RemoveItemAt)
        .method("Refresh", &AbstractUIListController::Refresh)
        .method("Clear", &AbstractUIListController::Clear);
  }
};

}  // namespace cc
