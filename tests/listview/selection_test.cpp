// Selection: limits, each behaviour when full, the order of the events, and
// what the extra changed events count.
#include <gtest/gtest.h>

#include <functional>

#include "list_fixture.h"

using namespace cc;
using namespace listtest;

namespace {

struct RowSelection : UIListSelectionManager<RowPtr, RowView> {
  using UIListSelectionManager::DeselectAt;  // reached by the index test
  static void describe(Describe<RowSelection>& d) {
    d.inherit<UIListSelectionManager<RowPtr, RowView>>().name("RowSelection");
  }
};

// A list of rows a, b, c, d with a selection manager on the same object; every event is written down.
struct SelectionScene : ListScene {
  SelectionScene(int max, SelectionFullBehavior behaviour) {
    selection = &listNode().add<RowSelection>();
    selection->maxSelectedItems = max;
    selection->selectionFullBehaviour = behaviour;
    selection->SelectedItemEvent().addListener([this](const RowPtr& m) { events += "+" + m->name; });
    selection->DeselectedItemEvent().addListener([this](const RowPtr& m) { events += "-" + m->name; });
    selection->SelectionChangedEvent().addListener([this] { events += "~"; });
    controller->SetData(model);
    game.frames(1);  // the manager starts and finds the controller
  }
  void click(int row) { controller->GetViewAt(row).Click(); }
  std::string selected() {
    std::string out;
    for (auto& m : selection->SelectedItems()) out += m->name;
    return out;
  }
  std::string flags() {  // which views show as selected
    std::string out;
    for (auto& v : controller->itemViews) out += v->IsSelected() ? "1" : "0";
    return out;
  }

  std::vector<RowPtr> model = rows({"a", "b", "c", "d"});
  RowSelection* selection = nullptr;
  std::string events;
};

}  // namespace

TEST(Selection, LimitsAndFullBehaviours) {
  using B = SelectionFullBehavior;
  struct Case {
    const char* name;
    int max;
    B behaviour;
    std::function<void(SelectionScene&)> act;
    const char* selected;
    const char* flags;
    const char* events;
  };
  const Case cases[] = {
      {"one, ignore: a second click does nothing", 1, B::Ignore, [](SelectionScene& s) { s.click(0), s.click(1); }, "a",
       "1000", "+a~"},
      {"one, drop oldest: the second replaces the first", 1, B::DeselectOldest,
       [](SelectionScene& s) { s.click(0), s.click(1); }, "b", "0100", "+a~-a~+b~"},
      {"a click on a selected row deselects it", 2, B::Ignore, [](SelectionScene& s) { s.click(2), s.click(2); }, "",
       "0000", "+c~-c~"},
      {"two, drop oldest, three given: the last two stay", 2, B::DeselectOldest,
       [](SelectionScene& s) {
         s.selection->SetSelectedItems(std::vector<RowPtr>{s.model[0], s.model[1], s.model[2]});
       },
       "bc", "0110", "~+a~+b~-a~+c~~"},
      {"two, ignore, three given: the first two stay", 2, B::Ignore,
       [](SelectionScene& s) {
         s.selection->SetSelectedItems(std::vector<RowPtr>{s.model[0], s.model[1], s.model[2]});
       },
       "ab", "1100", "~+a~+b~~"},
      {"zero, ignore: nothing can be selected", 0, B::Ignore, [](SelectionScene& s) { s.click(0); }, "", "0000", ""},
      {"zero, drop oldest: nothing can be selected", 0, B::DeselectOldest, [](SelectionScene& s) { s.click(0); }, "",
       "0000", ""},
      {"lowering the limit drops the newest", 3, B::Ignore,
       [](SelectionScene& s) {
         s.click(0), s.click(1), s.click(2), s.events.clear(), s.selection->SetMaxSelectedItems(1);
       },
       "a", "1000", "-c~-b~~"},
      {"raising the limit drops nothing and says nothing", 2, B::Ignore,
       [](SelectionScene& s) { s.click(0), s.events.clear(), s.selection->SetMaxSelectedItems(3); }, "a", "1000", ""},
      {"limit zero drops all", 2, B::Ignore,
       [](SelectionScene& s) { s.click(3), s.click(1), s.events.clear(), s.selection->SetMaxSelectedItems(0); }, "",
       "0000", "-b~-d~~"},
      {"select by model, then toggle it off", 2, B::Ignore,
       [](SelectionScene& s) { s.selection->Select(s.model[3]), s.selection->ToggleSelection(s.model[3]); }, "", "0000",
       "+d~-d~~"},
      {"toggle a model on", 2, B::Ignore, [](SelectionScene& s) { s.selection->ToggleSelection(s.model[1]); }, "b",
       "0100", "+b~~"},
      {"select twice selects once", 2, B::Ignore,
       [](SelectionScene& s) { s.selection->Select(s.model[1]), s.selection->Select(s.model[1]); }, "b", "0100", "+b~"},
      {"a model not in the list: nothing", 2, B::Ignore,
       [](SelectionScene& s) { s.selection->Select(std::make_shared<Row>("a")); }, "", "0000", ""},
      {"deselect by model", 2, B::Ignore,
       [](SelectionScene& s) { s.click(0), s.click(1), s.selection->Deselect(s.model[0]); }, "b", "0100", "+a~+b~-a~~"},
      {"clear deselects the newest first", 3, B::Ignore,
       [](SelectionScene& s) { s.click(2), s.click(0), s.selection->ClearSelection(); }, "", "0000", "+c~+a~-a~-c~~"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectionScene s(c.max, c.behaviour);
    c.act(s);
    EXPECT_EQ(s.selected(), c.selected);
    EXPECT_EQ(s.flags(), c.flags);
    EXPECT_EQ(s.events, c.events);
    EXPECT_EQ(s.selection->selectedViews.size(), s.selection->selectedModels.size());
  }
}

TEST(Selection, FirstSelectedItemIsTheOldestOrNone) {
  SelectionScene s(3, SelectionFullBehavior::Ignore);
  EXPECT_FALSE(s.selection->FirstSelectedItem().has_value());
  s.click(2);
  s.click(1);
  ASSERT_TRUE(s.selection->FirstSelectedItem().has_value());
  EXPECT_EQ(*s.selection->FirstSelectedItem(), s.model[2]);
}

TEST(Selection, BadPositionFailsBeforeAnythingChanges) {
  SelectionScene s(3, SelectionFullBehavior::Ignore);
  s.click(0);
  s.events.clear();
  for (int bad : {-1, 1}) {
    EXPECT_THROW(s.selection->DeselectAt(bad), ArgumentOutOfRange);
    EXPECT_EQ(s.selected(), "a");
    EXPECT_EQ(s.events, "");
  }
}

TEST(Selection, AViewDestroyedWhileSelectedCanStillBeDeselected) {
  SelectionScene s(2, SelectionFullBehavior::Ignore);
  s.click(1);
  s.controller->SetMaxPoolSize(0);
  s.controller->Clear();  // destroys the selected view; the manager keeps its pair
  s.game.frames(1);
  EXPECT_EQ(s.selected(), "b");
  s.selection->ClearSelection();
  EXPECT_EQ(s.selected(), "");
  EXPECT_EQ(s.events, "+b~-b~~");
}

TEST(Selection, ADestroyedManagerStopsListening) {
  SelectionScene s(2, SelectionFullBehavior::Ignore);
  size_t listeners = s.controller->ClickedViewEvent().listenerCount();
  s.game->destroy(*s.selection);
  s.game.frames(1);
  EXPECT_EQ(s.controller->ClickedViewEvent().listenerCount(), listeners - 1);
  s.click(0);  // reaches no destroyed manager
}
