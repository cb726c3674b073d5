// Smooth scrolling to an item: the target from the list's layout, the steps
// over autoScrollDuration, a one-item list, and bad positions.
#include <gtest/gtest.h>

#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"
#include "list_fixture.h"

using namespace cc;
using namespace listtest;

namespace {

struct ScrollingRows : ScrollingUIListController<RowPtr, RowView> {
  static void describe(Describe<ScrollingRows>& d) {
    d.template inherit<ScrollingUIListController<RowPtr, RowView>>().name("ScrollingRows");
  }
};

constexpr double kFrame = 0.025;  // 0.25 s of scrolling is ten frames

// A scroll view of `viewport` units along the list over a laid-out list of 100-unit rows.
struct ScrollScene {
  ScrollScene(LinearLayout::Direction direction, int count, float viewport) {
    const bool vertical = direction == LinearLayout::Direction::Vertical;
    game.loadScene("scroll", [&](Engine& e) {
      Node& canvas = e.createNode("Canvas");
      canvas.add<Canvas>();
      Node& scroll = e.createNode("Scroll", &canvas);
      scroll.add<UIRect>().sizeDelta = vertical ? glm::vec2{300, viewport} : glm::vec2{viewport, 300};
      ScrollView& sv = scroll.add<ScrollView>();
      sv.horizontal = !vertical;
      sv.vertical = vertical;
      Node& content = e.createNode("Content", &scroll);
      UIRect& cr = content.add<UIRect>();
      cr.anchorMin = vertical ? glm::vec2{0, 1} : glm::vec2{0, 0};
      cr.anchorMax = vertical ? glm::vec2{1, 1} : glm::vec2{0, 1};
      cr.pivot = vertical ? glm::vec2{0.5f, 1} : glm::vec2{0, 0.5f};
      cr.sizeDelta = {0, 0};
      LinearLayout& layout = content.add<LinearLayout>();
      layout.direction = direction;
      layout.resizeToFit = true;
      sv.content = content;
      Node& templ = e.createNode("Template", &content);
      templ.add<UIRect>().sizeDelta = {100, 100};
      templ.add<RowView>();
      templ.setActive(false);
      list = &content.add<ScrollingRows>();
      list->itemViewTemplate = templ.get<RowView>();
      list->maxPoolSize = -1;
      scrollView = &sv;
    });
    game.frames(1, kFrame);
    for (int i = 0; i < count; ++i) list->AddItem(std::make_shared<Row>("r" + std::to_string(i)));
    game.frames(1, kFrame);  // the layout sizes the content
  }
  float along() {
    glm::vec2 p = scrollView->normalizedPosition();
    return list->get<LinearLayout>()->direction == LinearLayout::Direction::Vertical ? p.y : p.x;
  }
  void setAlong(float v) {
    if (list->get<LinearLayout>()->direction == LinearLayout::Direction::Vertical)
      scrollView->setVerticalNormalizedPosition(v);
    else
      scrollView->setHorizontalNormalizedPosition(v);
  }

  cc::testing::TestGame game;
  ScrollingRows* list = nullptr;
  ScrollView* scrollView = nullptr;
};

}  // namespace

TEST(ScrollingList, ScrollsToFirstMiddleAndLastOverTheDuration) {
  using D = LinearLayout::Direction;
  struct Case {
    const char* name;
    D direction;
    int count;
    float viewport;
    float from;
    int index;
    float target;
  };
  const Case cases[] = {
      {"vertical, first: the top", D::Vertical, 5, 200, 0.0f, 0, 1.0f},
      {"vertical, middle", D::Vertical, 5, 200, 0.0f, 2, 0.5f},
      {"vertical, last: the bottom", D::Vertical, 5, 200, 1.0f, 4, 0.0f},
      {"horizontal, first: the left end", D::Horizontal, 5, 200, 1.0f, 0, 0.0f},
      {"horizontal, middle", D::Horizontal, 5, 200, 0.0f, 2, 0.5f},
      {"horizontal, last: the right end", D::Horizontal, 5, 200, 0.0f, 4, 1.0f},
      {"vertical, one item: its start", D::Vertical, 1, 50, 0.0f, 0, 1.0f},
      {"horizontal, one item: its start", D::Horizontal, 1, 50, 1.0f, 0, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScrollScene s(c.direction, c.count, c.viewport);
    s.setAlong(c.from);
    ASSERT_NEAR(s.along(), c.from, 1e-5);
    s.list->ScrollTo(c.index);
    EXPECT_NEAR(s.along(), c.from + (c.target - c.from) * 0.1f, 1e-4);  // the first step runs at once
    s.game.frames(4, kFrame);
    EXPECT_NEAR(s.along(), c.from + (c.target - c.from) * 0.5f, 1e-4);
    s.game.frames(5, kFrame);
    EXPECT_NEAR(s.along(), c.target, 1e-5);
    EXPECT_TRUE(s.list->autoScroll.done());
    s.game.frames(3, kFrame);
    EXPECT_NEAR(s.along(), c.target, 1e-5);
  }
}

TEST(ScrollingList, ABadIndexFailsAndTheRunningScrollGoesOn) {
  ScrollScene s(LinearLayout::Direction::Vertical, 5, 200);
  s.setAlong(1.0f);
  s.list->ScrollTo(4);
  s.game.frames(2, kFrame);
  for (int bad : {-1, 5}) {
    try {
      s.list->ScrollTo(bad);
      ADD_FAILURE() << "no error for " << bad;
    } catch (const ArgumentOutOfRange& e) {
      EXPECT_EQ(e.message(), "Invalid item index");
      EXPECT_EQ(e.actualValue(), bad);
    }
  }
  EXPECT_FALSE(s.list->autoScroll.done());
  s.game.frames(10, kFrame);
  EXPECT_NEAR(s.along(), 0.0f, 1e-5);
}

TEST(ScrollingList, ByModelAndANewScrollReplacesTheRunningOne) {
  ScrollScene s(LinearLayout::Direction::Vertical, 5, 200);
  s.list->ScrollTo(std::make_shared<Row>("r4"));  // not one of the list's models
  EXPECT_FALSE(s.list->autoScroll);
  s.list->ScrollTo(s.list->Data()[4]);
  s.game.frames(2, kFrame);
  s.list->ScrollTo(s.list->Data()[2]);
  s.game.frames(12, kFrame);
  EXPECT_NEAR(s.along(), 0.5f, 1e-5);
}
