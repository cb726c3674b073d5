#pragma once
// A list that mirrors an observable collection of row models. Each model gets
// a row copied from a template (or reused from the rows of the last reset);
// the row's objects are filled by name from the model's properties
// (list_model.h). Adds to the collection add rows, removes destroy the row of
// that very model; replace, move and reset leave the rows as they are.
// Clicking a row's button raises ItemSelected with the row's model.
// Main thread only.

#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "listview/list_event.h"
#include "online/list_model.h"
#include "online/observable_collection.h"

namespace cc {

using ModelCollection = ObservableCollection<ModelRef>;
using ItemSelectedDelegate = ListEvent<ModelRef>;

// On the row template: the model the row shows and the row's button (optional).
class ListTemplate : public Component {
 public:
  ModelRef CurrentBinding;
  Ref<cc::Button> Button;

  ListTemplate() = default;
  // A copy is a new row: its button has not been wired to a list yet.
  ListTemplate(const ListTemplate& o) : Component(o), CurrentBinding(o.CurrentBinding), Button(o.Button) {}
  const ModelRef& getCurrentBinding() const { return CurrentBinding; }
  void setCurrentBinding(ModelRef model) { CurrentBinding = std::move(model); }
  static void describe(Describe<ListTemplate>& d);

 private:
  friend class ListView;
  bool wired_ = false;  // the button raises the list's ItemSelected
};

class ListView : public Component {
 public:
  Ref<ListTemplate> Template;
  bool PoolOnReset = true;  // on a reset rows are hidden and reused, not destroyed
  std::shared_ptr<ModelCollection> binding;
  ItemSelectedDelegate ItemSelected;

  ListView() = default;
  ListView(const ListView& o)
      : Component(o), Template(o.Template), PoolOnReset(o.PoolOnReset), ItemSelected(o.ItemSelected) {}

  // Binds the collection and shows all its items afresh; nothing when none is given.
  void SetBinding(std::shared_ptr<ModelCollection> collection);
  void ClearBinding();
  void onDestroy() override { ClearBinding(); }
  // Every active row under the list, in hierarchy order.
  std::vector<ListTemplate*> rows() const;
  static void describe(Describe<ListView>& d);

 private:
  void addRows(const std::vector<ModelRef>& items, bool reset);
  void fill(ListTemplate& row);
  void onChange(const CollectionChange<ModelRef>& change);
  ModelCollection::ListenerId listener_ = 0;
};

}  // namespace cc
