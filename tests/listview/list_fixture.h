#pragma once
// A small list scene for the list tests: rows (bindable models held by
// pointer), a view that records what it shows, and a list object whose
// inactive child is the view template.

#include <memory>
#include <string>
#include <vector>

#include "engine/testing/test_game.h"
#include "listview/listview.h"

namespace listtest {

using namespace cc;

struct Row : IBindable {
  explicit Row(std::string n) : name(std::move(n)) {}
  std::string name;
  void rename(std::string n) {
    name = std::move(n);
    ChangeEvent.raise();
  }
};
using RowPtr = std::shared_ptr<Row>;

inline std::vector<RowPtr> rows(std::initializer_list<const char*> names) {
  std::vector<RowPtr> out;
  for (const char* n : names) out.push_back(std::make_shared<Row>(n));
  return out;
}

struct RowView : UIListItemView<RowPtr> {
  std::string shown;
  int refreshes = 0;
  void Refresh() override {
    shown = model ? model->name : "";
    ++refreshes;
  }
  static void describe(Describe<RowView>& d) { d.inherit<UIListItemView<RowPtr>>().name("RowView"); }
};

struct RowList : UIListController<RowPtr, RowView> {
  static void describe(Describe<RowList>& d) { d.inherit<UIListController<RowPtr, RowView>>().name("RowList"); }
};

// A "List" object with its controller and an inactive "Template" child; started.
struct ListScene {
  explicit ListScene(int startingPoolSize = 0, int maxPoolSize = -1) {
    game.loadScene("list", [&](Engine& e) {
      Node& list = e.createNode("List");
      Node& templ = e.createNode("Template", &list);
      templ.add<RowView>();
      templ.setActive(false);
      controller = &list.add<RowList>();
      controller->itemViewTemplate = templ.get<RowView>();
      controller->startingPoolSize = startingPoolSize;
      controller->maxPoolSize = maxPoolSize;
    });
    game.frames(1);
  }
  Node& listNode() { return controller->node(); }
  // Every view object under the list, in use, pooled or waiting to be destroyed; the template excluded.
  int viewObjects() { return int(listNode().childCount()) - 1; }
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    for (auto& v : controller->itemViews) out.push_back(v->shown);
    return out;
  }

  cc::testing::TestGame game;
  RowList* controller = nullptr;
};

}  // namespace listtest
