// Finding objects, copying subtrees, handles, and two engines side by side.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/testing/test_game.h"

using namespace cc;
using cc::testing::TestGame;

namespace {
struct Pointer : Component {
  Ref<Node> target;
  std::vector<Ref<Node>> list;
  int value = 0;
  static void describe(Describe<Pointer>& d) {
    d.field("target", &Pointer::target).field("list", &Pointer::list).field("value", &Pointer::value);
  }
};
}  // namespace

TEST(Objects, FindByNamePathAndTag) {
  TestGame g;
  g.loadScene("s", [](Engine& e) {
    Node& panel = e.createNode("Panel");
    Node& text = e.createNode("Text", &panel);
    text.tag = "Label";
    Node& hidden = e.createNode("Hidden", &panel);
    hidden.setActive(false);
    e.createNode("Deep", &hidden);
  });
  ASSERT_NE(g->find("Text"), nullptr);
  EXPECT_EQ(g->find("Panel/Text"), g->find("Text"));
  EXPECT_EQ(g->findWithTag("Label"), g->find("Text"));
  EXPECT_EQ(g->find("Hidden"), nullptr);  // the engine finds active objects only
  EXPECT_EQ(g->find("Panel/Hidden/Deep"), nullptr);
  Node* panel = g->find("Panel");
  EXPECT_NE(panel->find("Hidden/Deep"), nullptr);  // a path below an object finds inactive ones too
  EXPECT_EQ(panel->find("Nope/Deep"), nullptr);
  EXPECT_EQ(panel->find("Hidden/Deep")->path(), "Panel/Hidden/Deep");
}

TEST(Objects, CopyRemapsHandlesInsideTheSubtree) {
  TestGame g;
  Node *outside = nullptr, *source = nullptr;
  g.loadScene("s", [&](Engine& e) {
    outside = &e.createNode("Outside");
    source = &e.createNode("Template");
    Node& inner = e.createNode("Inner", source);
    auto& p = source->add<Pointer>();
    p.target = inner;
    p.list = {Ref<Node>(inner), Ref<Node>(outside)};
    p.value = 7;
  });
  Node& copy = g->copy(*source, outside);
  auto* p = copy.get<Pointer>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->value, 7);
  EXPECT_EQ(p->target.get(), copy.child("Inner"));
  EXPECT_EQ(p->list[0].get(), copy.child("Inner"));
  EXPECT_EQ(p->list[1].get(), outside);  // outside the subtree: kept
  EXPECT_EQ(copy.parent(), outside);
  EXPECT_NE(source->get<Pointer>()->target.get(), copy.child("Inner"));
}

TEST(Objects, TwoEnginesShareNoState) {
  TestGame a, b;
  struct Shared {
    int n = 0;
  };
  a->service<Shared>().n = 5;
  EXPECT_EQ(b->service<Shared>().n, 0);
  a.loadScene("s", [](Engine& e) { e.createNode("OnlyInA"); });
  EXPECT_EQ(b->find("OnlyInA"), nullptr);
  a->random().seed(1);
  b->random().seed(1);
  EXPECT_EQ(a->random().intBetween(0, 1000000), b->random().intBetween(0, 1000000));
  a->time().setScale(0);
  EXPECT_EQ(b->time().scale(), 1.0);
}

TEST(Objects, RandomDrawsStayInTheStatedRange) {
  Random r(42);
  for (int i = 0; i < 1000; ++i) {
    int v = r.intBetween(3, 5);
    EXPECT_GE(v, 3);
    EXPECT_LE(v, 5);
    float f = r.floatBetween(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LT(f, 1.0f);
  }
  EXPECT_EQ(r.intBetween(4, 4), 4);
}

namespace {
struct BaseView : Component {
  int clicks = 0;
  void Click() { ++clicks; }
  static void describe(Describe<BaseView>& d) { d.name("BaseView").method("Click", &BaseView::Click); }
};
struct RowView : BaseView {
  static void describe(Describe<RowView>& d) { d.name("RowView").inherit<BaseView>(); }
};
}  // namespace

TEST(Objects, ADerivedTypeCanTakeInItsBaseDescription) {
  TestGame g;
  RowView* v = nullptr;
  g.loadScene("s", [&](Engine& e) { v = &e.createNode("Row").add<RowView>(); });
  EXPECT_EQ(v->node().send("Click"), 1u);
  EXPECT_EQ(v->clicks, 1);
  EXPECT_EQ(v->type().name, "RowView");
}

TEST(Objects, ACopyPlacedInsideItsSourceCopiesTheSourceOnly) {
  for (bool underInner : {false, true}) {
    SCOPED_TRACE(underInner ? "under a child of the source" : "under the source");
    TestGame g;
    Node* source = nullptr;
    g.loadScene("s", [&](Engine& e) {
      source = &e.createNode("Template");
      e.createNode("Inner", source);
    });
    Node* parent = underInner ? source->child("Inner") : source;
    size_t before = parent->childCount();
    Node& copy = g->copy(*source, parent);
    EXPECT_EQ(parent->childCount(), before + 1);
    EXPECT_EQ(copy.parent(), parent);
    ASSERT_EQ(copy.childCount(), 1u);  // "Inner" only, not the copy being made
    EXPECT_EQ(copy.child(0).name(), "Inner");
  }
}

TEST(Objects, AFailedCopyLeavesNothingHalfMadeAndTheEngineWorking) {
  struct Fragile : Component {
    Fragile() = default;
    Fragile(const Fragile& o) : Component(o) { throw std::runtime_error("cannot be copied"); }
  };
  struct Ticker : Component {
    int frames = 0;
    void onFrame() override { ++frames; }
  };
  TestGame g;
  Node* source = nullptr;
  g.loadScene("s", [&](Engine& e) {
    source = &e.createNode("Template");
    e.createNode("Inner", source).add<Fragile>();
  });
  size_t roots = g->roots().size();
  EXPECT_THROW(g->copy(*source), std::runtime_error);
  EXPECT_EQ(g->roots().size(), roots);
  auto& later = g->createNode("Later").add<Ticker>();  // components made afterwards still come alive
  g.frames(2);
  EXPECT_TRUE(later.isLive());
  EXPECT_EQ(later.frames, 2);
}
