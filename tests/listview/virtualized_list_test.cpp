// The virtualized list: as many views as fit plus two, placed along the
// content, moved from one side to the other as the content scrolls either
// way, and every item in sight always has a view.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"
#include "listview/listview.h"

using namespace cc;

namespace {

struct NumberView : UIListItemView<int> {
  int shown = -1;
  void Refresh() override { shown = model; }
  static void describe(Describe<NumberView>& d) { d.template inherit<UIListItemView<int>>().name("NumberView"); }
};
struct NumberList : VirtualizedUIListController<int, NumberView> {
  static void describe(Describe<NumberList>& d) {
    d.template inherit<VirtualizedUIListController<int, NumberView>>().name("NumberList");
  }
};

std::vector<int> numbers(int n) {
  std::vector<int> out(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out[size_t(i)] = i;
  return out;
}

// A canvas with a 400 x 330 viewport (horizontal: 330 x 400); the content is
// pinned to the viewport's top (left) edge and moved by hand.
struct VirtualScene {
  explicit VirtualScene(NumberList::Direction direction = NumberList::Direction::Vertical, int startingPoolSize = 0) {
    const bool vertical = direction == NumberList::Direction::Vertical;
    game.loadScene("virtual", [&](Engine& e) {
      Node& canvas = e.createNode("Canvas");
      canvas.add<Canvas>();
      canvas.add<UIRect>().sizeDelta = {1920, 1080};
      Node& viewport = e.createNode("Viewport", &canvas);
      UIRect& vr = viewport.add<UIRect>();
      vr.sizeDelta = vertical ? glm::vec2{400, 330} : glm::vec2{330, 400};
      Node& content = e.createNode("Content", &viewport);
      UIRect& cr = content.add<UIRect>();
      if (vertical) {
        cr.anchorMin = {0, 1}, cr.anchorMax = {1, 1}, cr.pivot = {0.5f, 1};
      } else {
        cr.anchorMin = {0, 0}, cr.anchorMax = {0, 1}, cr.pivot = {0, 0.5f};
      }
      cr.sizeDelta = {0, 0};
      Node& templ = e.createNode("Template", &content);
      templ.add<UIRect>().sizeDelta = vertical ? glm::vec2{400, 100} : glm::vec2{100, 400};
      templ.add<NumberView>();
      templ.setActive(false);
      list = &content.add<NumberList>();
      list->itemViewTemplate = templ.get<NumberView>();
      list->maxPoolSize = -1;
      list->startingPoolSize = startingPoolSize;
      list->container = viewport.get<UIRect>();
      list->direction = direction;
      // The pivot sits on each view's near edge along the list; across it, the view is centred.
      list->horizontalAlign = vertical ? NumberList::HorizontalAlign::Middle : NumberList::HorizontalAlign::Left;
      list->verticalAlign = vertical ? NumberList::VerticalAlign::Top : NumberList::VerticalAlign::Middle;
    });
    game.frames(1);
  }

  UIRect& content() { return *list->rectTransform; }
  // Moves the content by `offset` along the list from its rest position, then runs a frame.
  void scrollTo(float offset) {
    if (list->direction == NumberList::Direction::Vertical)
      content().anchoredPosition.y = offset;
    else
      content().anchoredPosition.x = -offset;
    game.frames(1);
  }
  // The view's place along the list, from the content's pivot (down or right is negative / positive).
  float along(const NumberView& v) {
    glm::vec2 d = v.get<UIRect>()->canvasPosition() - content().canvasPosition();
    return list->direction == NumberList::Direction::Vertical ? d.y : d.x;
  }
  std::vector<int> shown() {
    std::vector<int> out;
    for (auto& v : list->itemViews) out.push_back(v->shown);
    return out;
  }
  // Views show consecutive models from startIndex at their places, and every item
  // that overlaps the viewport is among them.
  void expectWindowCoversViewport() {
    const bool vertical = list->direction == NumberList::Direction::Vertical;
    int k = list->startIndex;
    for (auto& v : list->itemViews) {
      EXPECT_EQ(v->shown, k);
      EXPECT_FLOAT_EQ(along(*v), vertical ? -110.0f * float(k) - 50.0f : 110.0f * float(k) + 50.0f);
      ++k;
    }
    Rect box = list->container->canvasRect();
    for (int i = 0; i < list->Count(); ++i) {
      // Item i's rectangle, from the content's pivot and the template's size.
      glm::vec2 origin = content().canvasPosition();
      float a0 = vertical ? origin.y - 110.0f * float(i) - 50.0f : origin.x + 110.0f * float(i) + 50.0f;
      float a1 = vertical ? a0 - 100 : a0 + 100;
      bool inSight = vertical ? (a0 > box.y && a1 < box.y + box.height) : (a1 > box.x && a0 < box.x + box.width);
      if (inSight) {
        EXPECT_GE(i, list->startIndex) << "item " << i << " is in sight without a view";
        EXPECT_LT(i, list->startIndex + int(list->itemViews.size())) << "item " << i << " is in sight without a view";
      }
    }
  }

  cc::testing::TestGame game;
  NumberList* list = nullptr;
};

}  // namespace

TEST(VirtualizedList, KeepsWhatFitsPlusTwoPlacedAlongTheContent) {
  VirtualScene s;
  s.list->SetData(numbers(1000));
  EXPECT_EQ(s.list->itemViews.size(), 5u);  // 330 / 110 = 3, plus two
  EXPECT_FLOAT_EQ(s.content().sizeDelta.y, 110.0f * 1000.5f);
  EXPECT_EQ(s.shown(), (std::vector<int>{0, 1, 2, 3, 4}));
  s.expectWindowCoversViewport();
}

TEST(VirtualizedList, StartIndexFollowsTheContentBothWays) {
  struct Step {
    float offset;  // how far the content has moved up (vertical) or left (horizontal)
    int startIndex;
  };
  // Up: item s leaves when its far edge passes the near edge, at offset 110 s + 150.
  // Down: the last view leaves when its near edge passes the far edge, at offset 110 s + 160.
  const Step steps[] = {{0, 0},     {100, 0},   {150, 0}, {151, 1}, {300, 2},      {1000, 8},     {5000, 45},
                        {4990, 43}, {4000, 34}, {200, 0}, {0, 0},   {109800, 995}, {110000, 995}, {50, 0}};
  for (auto direction : {NumberList::Direction::Vertical, NumberList::Direction::Horizontal}) {
    SCOPED_TRACE(direction == NumberList::Direction::Vertical ? "vertical" : "horizontal");
    VirtualScene s(direction);
    s.list->SetData(numbers(1000));
    for (const Step& step : steps) {
      SCOPED_TRACE(step.offset);
      s.scrollTo(step.offset);
      EXPECT_EQ(s.list->startIndex, step.startIndex);
      EXPECT_EQ(s.list->itemViews.size(), 5u);
      s.expectWindowCoversViewport();
    }
  }
}

TEST(VirtualizedList, TheViewThatLeavesComesBackAtTheOtherEnd) {
  VirtualScene s;
  s.list->SetData(numbers(1000));
  NumberView* first = s.list->itemViews.front().get();
  s.scrollTo(151);
  EXPECT_EQ(s.list->startIndex, 1);
  EXPECT_EQ(s.list->itemViews.back().get(), first);
  EXPECT_EQ(first->shown, 5);
}

TEST(VirtualizedList, FewerModelsThanRoomRecyclesTheSurplusFromTheEnd) {
  VirtualScene s;
  s.list->SetData(numbers(10));
  std::vector<NumberView*> before;
  for (auto& v : s.list->itemViews) before.push_back(v.get());
  s.list->SetData(std::vector<int>{7, 8, 9});
  ASSERT_EQ(s.list->itemViews.size(), 3u);
  int k = 0;
  for (auto& v : s.list->itemViews) EXPECT_EQ(v.get(), before[size_t(k++)]);
  EXPECT_EQ(s.shown(), (std::vector<int>{7, 8, 9}));
  EXPECT_EQ(s.list->CurrentPoolSize(), 2);
  EXPECT_FLOAT_EQ(s.content().sizeDelta.y, 110.0f * 3.5f);
  s.list->Clear();
  EXPECT_EQ(s.list->itemViews.size(), 0u);
  EXPECT_EQ(s.list->CurrentPoolSize(), 5);
}

TEST(VirtualizedList, RemovingTheLastModelsWhileAtTheEndKeepsViewsForTheRest) {
  VirtualScene s;
  s.list->SetData(numbers(10));
  s.scrollTo(800);
  EXPECT_EQ(s.list->startIndex, 5);
  for (int i = 0; i < 6; ++i) s.list->RemoveItemAt(s.list->Count() - 1);
  EXPECT_EQ(s.shown(), (std::vector<int>{0, 1, 2, 3}));  // the window moved back instead of emptying
  EXPECT_EQ(s.list->startIndex, 0);
}

TEST(VirtualizedList, ChangesKeepTheWindowAndFailOnABadIndexFirst) {
  VirtualScene s;
  s.list->SetData(numbers(20));
  s.scrollTo(400);
  int start = s.list->startIndex;
  std::vector<int> shown = s.shown();
  EXPECT_THROW(s.list->RemoveItemAt(20), ArgumentOutOfRange);
  EXPECT_THROW(s.list->RemoveItemAt(-1), ArgumentOutOfRange);
  EXPECT_THROW(s.list->InsertItem(21, 0), ArgumentOutOfRange);
  EXPECT_EQ(s.list->startIndex, start);
  EXPECT_EQ(s.shown(), shown);
  EXPECT_EQ(s.list->Count(), 20);

  EXPECT_TRUE(s.list->RemoveItem(start));  // the first shown model goes: the next one moves up
  EXPECT_EQ(s.shown().front(), start + 1);
  EXPECT_FALSE(s.list->RemoveItem(12345));
  s.list->AddItem(99);
  EXPECT_EQ(s.list->Count(), 20);
  EXPECT_FLOAT_EQ(s.content().sizeDelta.y, 110.0f * 20.5f);
  s.list->SetData(numbers(30));
  EXPECT_EQ(s.list->startIndex, 0);  // new data starts at the top
}

TEST(VirtualizedList, ABuildWhileInactiveIsSkippedAndTheNextChangeBuilds) {
  VirtualScene s;
  s.list->node().setActive(false);
  s.list->SetData(numbers(50));
  EXPECT_EQ(s.list->itemViews.size(), 0u);
  s.list->node().setActive(true);
  EXPECT_EQ(s.list->itemViews.size(), 0u);
  s.list->AddItem(50);
  EXPECT_EQ(s.list->itemViews.size(), 5u);
}
