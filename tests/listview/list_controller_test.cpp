// The pooled list: views made from the template, pooled, reused last-first,
// destroyed beyond the pool's limit; index errors; bound models; clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "list_fixture.h"

using namespace cc;
using namespace listtest;

namespace {

struct PoolCase {
  const char* name;
  int startingPoolSize, maxPoolSize;
  int added;                           // models added one by one after start-up
  std::function<void(RowList&)> then;  // what happens next
  int pooled;                          // CurrentPoolSize afterwards
  int viewObjects;                     // views that still exist at the end of the frame
};

const std::vector<RowPtr>& sixRows() {
  static const auto r = rows({"a", "b", "c", "d", "e", "f"});
  return r;
}

}  // namespace

TEST(ListPool, FillsReusesAndPrunes) {
  const PoolCase cases[] = {
      {"start-up fills the pool", 3, 5, 0, {}, 3, 3},
      {"adding takes pooled views, makes none", 3, 5, 2, {}, 1, 3},
      {"start-up ignores the limit", 6, 2, 0, {}, 6, 6},
      {"the limit applies when recycling", 6, 2, 6, [](RowList& l) { l.Clear(); }, 2, 2},
      {"pool 0 destroys every recycled view", 0, 0, 3, [](RowList& l) { l.Clear(); }, 0, 0},
      {"pool -1 keeps every recycled view", 0, -1, 5, [](RowList& l) { l.Clear(); }, 5, 5},
      {"clear with a full pool destroys the rest", 0, 2, 4, [](RowList& l) { l.Clear(); }, 2, 2},
      {"shorter data recycles the surplus", 0, -1, 5,
       [](RowList& l) { l.SetData(std::vector<RowPtr>(sixRows().begin(), sixRows().begin() + 2)); }, 3, 5},
      {"longer data takes pooled views first", 2, -1, 1, [](RowList& l) { l.SetData(sixRows()); }, 0, 6},
      {"removing one pools its view", 0, -1, 3, [](RowList& l) { l.RemoveItemAt(1); }, 1, 3},
      {"setting the limit does not trim", 4, 4, 0, [](RowList& l) { l.SetMaxPoolSize(1); }, 4, 4},
  };
  for (const PoolCase& c : cases) {
    SCOPED_TRACE(c.name);
    ListScene s(c.startingPoolSize, c.maxPoolSize);
    for (int i = 0; i < c.added; ++i) s.controller->AddItem(sixRows()[size_t(i)]);
    if (c.then) c.then(*s.controller);
    EXPECT_EQ(s.controller->CurrentPoolSize(), c.pooled);
    s.game.frames(1);  // destroys happen at the end of the frame
    EXPECT_EQ(s.viewObjects(), c.viewObjects);
    EXPECT_EQ(s.controller->itemViews.size(), s.controller->itemModels.size());
    for (auto& v : s.controller->viewPool) EXPECT_FALSE(v->node().activeSelf());
    for (auto& v : s.controller->itemViews) EXPECT_TRUE(v->node().activeInHierarchy());
  }
}

TEST(ListPool, StartUpMakesDistinctViewsAndTheLastPooledIsReusedFirst) {
  ListScene s(4, -1);
  std::set<RowView*> distinct;
  for (auto& v : s.controller->viewPool) distinct.insert(v.get());
  EXPECT_EQ(distinct.size(), 4u);

  auto r = rows({"a", "b", "c"});
  s.controller->SetData(r);
  RowView* b = s.controller->itemViews[1].get();
  RowView* c = s.controller->itemViews[2].get();
  s.controller->RemoveItemAt(1);  // pools b
  s.controller->RemoveItemAt(1);  // pools c: now the last one
  s.controller->AddItem(std::make_shared<Row>("d"));
  EXPECT_EQ(s.controller->itemViews[1].get(), c);
  s.controller->AddItem(std::make_shared<Row>("e"));
  EXPECT_EQ(s.controller->itemViews[2].get(), b);
  // A reused view is shown and placed last among the list's children.
  EXPECT_EQ(&s.listNode().child(s.listNode().childCount() - 1), &b->node());
  EXPECT_EQ(s.shown(), (std::vector<std::string>{"a", "d", "e"}));
}

TEST(ListPool, ShorterDataKeepsTheFirstViewsAndRebindsThem) {
  ListScene s;
  auto r = rows({"a", "b", "c", "d"});
  s.controller->SetData(r);
  RowView* first = s.controller->itemViews[0].get();
  RowView* second = s.controller->itemViews[1].get();
  int refreshes = first->refreshes;
  auto fewer = rows({"x", "y"});
  s.controller->SetData(fewer);
  EXPECT_EQ(s.controller->itemViews[0].get(), first);
  EXPECT_EQ(s.controller->itemViews[1].get(), second);
  EXPECT_EQ(first->refreshes, refreshes + 1);
  EXPECT_EQ(s.shown(), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(s.controller->CurrentPoolSize(), 2);
}

TEST(ListPool, OperationsKeepOneViewPerModelInOrder) {
  ListScene s;
  auto r = rows({"a", "b", "c", "d"});
  s.controller->AddRange(std::span<const RowPtr>(r.data(), 2));
  s.controller->InsertItem(1, r[2]);
  s.controller->InsertItem(3, r[3]);  // at the end
  EXPECT_EQ(s.shown(), (std::vector<std::string>{"a", "c", "b", "d"}));
  EXPECT_TRUE(s.controller->RemoveItem(r[2]));
  EXPECT_FALSE(s.controller->RemoveItem(std::make_shared<Row>("a")));  // equal name, another model
  EXPECT_EQ(s.shown(), (std::vector<std::string>{"a", "b", "d"}));
  EXPECT_EQ(s.controller->IndexOf(r[3]), 2);
  EXPECT_FALSE(s.controller->Contains(r[2]));
  EXPECT_EQ(&s.controller->GetViewAt(2), s.controller->itemViews[2].get());
  ASSERT_EQ(s.controller->Data().size(), 3u);
  EXPECT_EQ(s.controller->Data()[1], r[1]);
}

TEST(ListErrors, BadIndexFailsBeforeAnythingChanges) {
  struct Case {
    const char* name;
    int64_t index;
    std::function<void(RowList&)> call;
  };
  const Case cases[] = {
      {"RemoveItemAt(-1)", -1, [](RowList& l) { l.RemoveItemAt(-1); }},
      {"RemoveItemAt(count)", 3, [](RowList& l) { l.RemoveItemAt(3); }},
      {"GetViewAt(-1)", -1, [](RowList& l) { l.GetViewAt(-1); }},
      {"GetViewAt(count)", 3, [](RowList& l) { l.GetViewAt(3); }},
      {"InsertItem(-1)", -1, [](RowList& l) { l.InsertItem(-1, std::make_shared<Row>("x")); }},
      {"InsertItem(count + 1)", 4, [](RowList& l) { l.InsertItem(4, std::make_shared<Row>("x")); }},
      {"RemoveItemView(count)", 3, [](RowList& l) { l.RemoveItemView(3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListScene s(1, -1);
    auto r = rows({"a", "b", "c"});
    s.controller->SetData(r);
    try {
      c.call(*s.controller);
      ADD_FAILURE() << "no error";
    } catch (const ArgumentOutOfRange& e) {
      EXPECT_EQ(e.paramName(), "index");
      EXPECT_EQ(e.actualValue(), c.index);
      EXPECT_EQ(e.message(), "Invalid item index");
    }
    EXPECT_EQ(s.shown(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(s.controller->Count(), 3);
    EXPECT_EQ(s.controller->CurrentPoolSize(), 0);
  }
}

TEST(ListBinding, BoundModelRefreshesItsViewUntilTheViewShowsAnother) {
  ListScene s;
  auto r = rows({"a"});
  s.controller->AddItem(r[0]);
  RowView& view = *s.controller->itemViews[0];
  r[0]->rename("a2");
  EXPECT_EQ(view.shown, "a2");

  auto other = std::make_shared<Row>("b");
  s.controller->SetData(std::vector<RowPtr>{other});
  ASSERT_EQ(&*s.controller->itemViews[0], &view);
  r[0]->rename("a3");
  EXPECT_EQ(view.shown, "b");
  EXPECT_EQ(r[0]->ChangeEvent.listenerCount(), 0u);
  other->rename("b2");
  EXPECT_EQ(view.shown, "b2");

  s.game->destroy(view.node());
  s.game.frames(1);
  EXPECT_EQ(other->ChangeEvent.listenerCount(), 0u);  // a destroyed view lets its model go
}

namespace {
struct ClickRecorder : Component {
  std::vector<std::string> heard;
  void Heard(RowPtr row) { heard.push_back("scene:" + row->name); }
  static void describe(Describe<ClickRecorder>& d) { d.method("Heard", &ClickRecorder::Heard); }
};
}  // namespace

TEST(ListClicks, ViewEventBeforeModelEventAndSceneWiringToo) {
  ListScene s(0, -1);
  ClickRecorder& recorder = s.game->createNode("Recorder").add<ClickRecorder>();
  std::vector<std::string>& heard = recorder.heard;
  s.controller->ClickedViewEvent().addListener([&](RowView& v) { heard.push_back("view:" + v.shown); });
  s.controller->ClickedItemEvent().addListener([&](const RowPtr& m) { heard.push_back("model:" + m->name); });
  s.controller->clickedItemEvent.bindings.push_back({Ref<Node>(recorder.node()), "Heard", {}});
  auto r = rows({"a", "b"});
  s.controller->SetData(r);
  s.game.frames(1);

  s.controller->GetViewAt(1).Click();
  EXPECT_EQ(heard, (std::vector<std::string>{"view:b", "scene:b", "model:b"}));

  // A view listens to its clicks once for its whole life, also across the pool.
  heard.clear();
  RowView* b = &s.controller->GetViewAt(1);
  s.controller->RemoveItemAt(1);
  s.controller->AddItem(r[1]);
  ASSERT_EQ(&s.controller->GetViewAt(1), b);
  b->Click();
  EXPECT_EQ(heard.size(), 3u);

  // The view's own description lets a button reach it by name.
  heard.clear();
  EXPECT_EQ(b->node().send("Click"), 1u);
  EXPECT_EQ(heard.size(), 3u);
}
