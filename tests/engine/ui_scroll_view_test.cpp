#include <gtest/gtest.h>

#include "ui_test_scene.h"

namespace cc::testing {
namespace {

// A 200 x 200 view at the screen's centre over a 200 x 1000 list, top end showing.
struct ScrollScene {
  TestGame g;
  Engine& e = g.engine();
  Node& canvas = makeCanvas(e);
  EventSystem& events = e.createNode("EventSystem").add<EventSystem>();
  Node& view = makeRect(e, canvas, "View", {0, 0}, {200, 200});
  ScrollView& scroll = view.add<ScrollView>();
  Node& content = makeRect(e, view, "Content", {0, 0}, {200, 1000});

  ScrollScene() {
    view.add<Image>();
    auto& r = *content.get<UIRect>();
    r.anchorMin = r.anchorMax = r.pivot = {0.5f, 1};
    scroll.content = content;
    scroll.horizontal = false;
  }
  float position() const { return scroll.verticalNormalizedPosition(); }
  // Drags the list upwards by `perFrame` pixels a frame, then lets go.
  void flick(int frames, float perFrame) {
    glm::vec2 at{960, 540};
    events.pointerDown(at);
    for (int i = 0; i < frames; ++i) {
      at.y -= perFrame;
      events.pointerMove(at);
      g.frames(1);
    }
    events.pointerUp(at);
  }
};

TEST(ScrollView, NormalizedPositionIsClampedToTheEnds) {
  ScrollScene s;
  EXPECT_FLOAT_EQ(s.position(), 1);
  std::vector<glm::vec2> seen;
  auto c = s.scroll.onValueChanged.connect([&](glm::vec2 p) { seen.push_back(p); });

  s.scroll.setVerticalNormalizedPosition(0.25f);
  EXPECT_FLOAT_EQ(s.position(), 0.25f);
  EXPECT_FLOAT_EQ(s.content.get<UIRect>()->anchoredPosition.y, 600);  // three quarters of the 800 hidden
  s.scroll.setVerticalNormalizedPosition(1.5f);
  EXPECT_FLOAT_EQ(s.position(), 1);
  s.scroll.setVerticalNormalizedPosition(-3);
  EXPECT_FLOAT_EQ(s.position(), 0);
  s.scroll.dragBy({0, 500});  // past the bottom end: stays there
  EXPECT_FLOAT_EQ(s.position(), 0);
  s.scroll.dragBy({0, -400});
  EXPECT_FLOAT_EQ(s.position(), 0.5f);
  s.scroll.dragBy({0, -10000});
  EXPECT_FLOAT_EQ(s.position(), 1);
  s.scroll.dragBy({300, 0});  // not scrollable sideways
  EXPECT_FLOAT_EQ(s.scroll.horizontalNormalizedPosition(), 0);
  ASSERT_FALSE(seen.empty());
  EXPECT_FLOAT_EQ(seen.back().y, 1);

  // The mouse wheel over the view scrolls it: down moves towards the bottom end.
  s.events.scroll({960, 540}, {0, -2});
  EXPECT_FLOAT_EQ(s.position(), 1 - 70.0f / 800);
  s.events.scroll({5, 5}, {0, -2});  // not over the view
  EXPECT_FLOAT_EQ(s.position(), 1 - 70.0f / 800);

  // Content that fits inside the view does not move.
  s.content.get<UIRect>()->sizeDelta = {200, 150};
  s.content.get<UIRect>()->anchoredPosition = {0, 0};
  s.scroll.setVerticalNormalizedPosition(0);
  s.scroll.dragBy({0, 50});
  EXPECT_FLOAT_EQ(s.content.get<UIRect>()->anchoredPosition.y, 0);
}

TEST(ScrollView, KeepsMovingAfterAFlickAndSlowsDown) {
  ScrollScene s;
  s.flick(15, 30);  // 1800 units a second
  float released = s.position();
  EXPECT_NEAR(released, 1 - 450.0f / 800, 1e-4f);
  float v0 = s.scroll.velocity.y;
  EXPECT_GT(v0, 1500);
  EXPECT_LT(v0, 1800);

  s.g.frames(6);
  EXPECT_LT(s.position(), released);  // still moving
  float v1 = s.scroll.velocity.y;
  EXPECT_NEAR(v1, v0 * std::pow(0.135f, 0.1f), 1.0f);

  s.g.seconds(5);  // it reaches the end and stops there
  EXPECT_FLOAT_EQ(s.position(), 0);
  EXPECT_EQ(s.scroll.velocity, glm::vec2(0));
}

TEST(ScrollView, InertiaFollowsScaledTimeUnlessToldOtherwise) {
  for (bool unscaled : {false, true}) {
    SCOPED_TRACE(unscaled ? "real time" : "scaled time");
    ScrollScene s;
    s.scroll.unscaledTime = unscaled;
    s.scroll.setVerticalNormalizedPosition(1);
    s.scroll.velocity = {0, 300};
    s.g->time().setScale(0);  // paused
    s.g.frames(10);
    if (unscaled)
      EXPECT_LT(s.position(), 1);
    else
      EXPECT_FLOAT_EQ(s.position(), 1);
  }

  ScrollScene s;  // without inertia the content stops when let go
  s.scroll.inertia = false;
  s.flick(5, 20);
  float released = s.position();
  s.g.frames(5);
  EXPECT_FLOAT_EQ(s.position(), released);
}

}  // namespace
}  // namespace cc::testing
