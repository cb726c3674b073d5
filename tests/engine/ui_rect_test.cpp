#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <numbers>

#include "ui_test_scene.h"

namespace cc::testing {
namespace {

void expectRect(const Rect& r, Rect want) {
  EXPECT_NEAR(r.x, want.x, 1e-3f);
  EXPECT_NEAR(r.y, want.y, 1e-3f);
  EXPECT_NEAR(r.width, want.width, 1e-3f);
  EXPECT_NEAR(r.height, want.height, 1e-3f);
}

struct RectCase {
  const char* name;
  glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
  Rect want;  // in the 1920 x 1080 canvas
};

TEST(UIRect, PlacesByAnchorsPivotPositionAndSize) {
  const RectCase cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {200, 100}, {960, 540, 200, 100}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 1900, 1040}},
      {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 50}, {10, 1020, 100, 50}},
      {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 80}, {0, 5, 1920, 80}},
      {"pivot at the right", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {300, 100}, {1620, 490, 300, 100}},
  };
  TestGame g;
  Node& canvas = makeCanvas(g.engine());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& r = g->createNode(c.name, &canvas).add<UIRect>();
    r.anchorMin = c.anchorMin;
    r.anchorMax = c.anchorMax;
    r.pivot = c.pivot;
    r.anchoredPosition = c.position;
    r.sizeDelta = c.sizeDelta;
    expectRect(r.canvasRect(), c.want);
    expectRect(r.localRect(), c.want);  // the canvas's own space is canvas space
  }
}

TEST(UIRect, EdgeOffsetsMoveOneEdgeEach) {
  TestGame g;
  Node& canvas = makeCanvas(g.engine());
  auto& r = g->createNode("Panel", &canvas).add<UIRect>();
  r.anchorMin = {0, 0};
  r.anchorMax = {1, 1};
  r.sizeDelta = {-20, -40};
  EXPECT_EQ(r.offsetMin(), glm::vec2(10, 20));
  EXPECT_EQ(r.offsetMax(), glm::vec2(-10, -20));

  r.setOffsetMin({-5, -5});  // a close-up: the edges move past the parent's
  expectRect(r.canvasRect(), {-5, -5, 1915, 1065});
  r.setOffsetMax({5, 5});
  expectRect(r.canvasRect(), {-5, -5, 1930, 1090});
  EXPECT_EQ(r.offsetMin(), glm::vec2(-5, -5));
  EXPECT_EQ(r.offsetMax(), glm::vec2(5, 5));

  r.setOffsetMin({0, 0});
  r.setOffsetMax({0, 0});
  expectRect(r.canvasRect(), {0, 0, 1920, 1080});
}

TEST(UIRect, SizeAndPositionSettersKeepAnchorsAndPivot) {
  TestGame g;
  Node& canvas = makeCanvas(g.engine());
  auto& r = g->createNode("Bar", &canvas).add<UIRect>();
  r.anchorMin = {0, 1};
  r.anchorMax = {1, 1};
  r.pivot = {0.5f, 1};
  r.sizeDelta = {0, 50};
  r.setSize({1000, 80});
  EXPECT_EQ(r.sizeDelta, glm::vec2(-920, 80));
  expectRect(r.canvasRect(), {460, 1000, 1000, 80});
  r.setLocalPosition({960, 900});
  expectRect(r.canvasRect(), {460, 820, 1000, 80});
  r.setLocalRect({0, 0, 100, 100});
  expectRect(r.canvasRect(), {0, 0, 100, 100});
  EXPECT_EQ(r.anchorMin, glm::vec2(0, 1));
  EXPECT_EQ(r.pivot, glm::vec2(0.5f, 1));
}

TEST(UIRect, NodeScaleAndRotationTurnAboutThePivotThroughTheChain) {
  TestGame g;
  Node& canvas = makeCanvas(g.engine());
  Node& a = makeRect(g.engine(), canvas, "A", {100, 50}, {200, 100});
  auto& inner = g->createNode("Inner", &a).add<UIRect>();
  inner.anchorMin = {0, 0};
  inner.anchorMax = {1, 1};
  inner.sizeDelta = {0, 0};

  a.transform.scale = {2, 2, 1};
  expectRect(a.get<UIRect>()->canvasRect(), {860, 490, 400, 200});
  expectRect(inner.canvasRect(), {860, 490, 400, 200});
  expectRect(inner.localRect(), {-100, -50, 200, 100});  // the parent's own space is not scaled

  a.transform.scale = {1, 1, 1};
  a.transform.rotation = glm::angleAxis(std::numbers::pi_v<float> / 2, glm::vec3(0, 0, 1));
  expectRect(a.get<UIRect>()->canvasRect(), {1010, 490, 100, 200});
  auto corners = a.get<UIRect>()->canvasCorners();  // bottom-left moved to the bottom-right
  EXPECT_NEAR(corners[0].x, 1110, 1e-3f);
  EXPECT_NEAR(corners[0].y, 490, 1e-3f);
  glm::vec2 pivot = a.get<UIRect>()->canvasPosition();
  EXPECT_NEAR(pivot.x, 1060, 1e-3f);
  EXPECT_NEAR(pivot.y, 590, 1e-3f);
}

TEST(Canvas, ScalesToFitTheScreenAndMapsPointers) {
  TestGame g;
  auto& screen = g->service<UIScreen>();
  Node& canvasNode = makeCanvas(g.engine());
  auto& canvas = *canvasNode.get<Canvas>();
  auto& corner = g->createNode("Corner", &canvasNode).add<UIRect>();
  corner.anchorMin = corner.anchorMax = corner.pivot = {0, 1};
  corner.sizeDelta = {100, 60};
  Node& mid = makeRect(g.engine(), canvasNode, "Mid", {100, 50}, {200, 100});

  screen.size = {960, 540};  // half the reference: everything at half size
  EXPECT_FLOAT_EQ(canvas.scaleFactor(), 0.5f);
  EXPECT_EQ(canvas.size(), glm::vec2(1920, 1080));
  EXPECT_EQ(canvas.screenToCanvas({0, 0}), glm::vec2(0, 1080));
  EXPECT_EQ(screenCenterOf(mid), glm::vec2(530, 245));

  screen.size = {1920, 1200};  // taller than the reference: the canvas grows, the scale stays
  EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1.0f);
  EXPECT_EQ(canvas.size(), glm::vec2(1920, 1200));
  expectRect(corner.canvasRect(), {0, 1140, 100, 60});
  EXPECT_EQ(screenCenterOf(*corner.node().parent()->child("Corner")), glm::vec2(50, 30));

  canvas.scaleWithScreen = false;
  screen.size = {800, 600};
  EXPECT_EQ(canvas.size(), glm::vec2(800, 600));
}

TEST(Canvas, TakesItsPortraitReferenceInAScreenTallerThanWide) {
  struct Case {
    glm::ivec2 screen;
    bool portrait;
    float scale;
    glm::vec2 size;
  };
  const Case cases[] = {
      {{1920, 1080}, false, 1.0f, {1920, 1080}},
      {{1000, 1000}, false, 1000.0f / 1920, {1920, 1920}},  // square counts as landscape
      {{720, 1280}, true, 720.0f / 1080, {1080, 1920}},
      {{720, 1600}, true, 720.0f / 1080, {1080, 2400}},  // a taller phone: the canvas grows downwards
      {{1000, 1001}, true, 1001.0f / 1920, {1000 * 1920.0f / 1001, 1920}},  // nearly square: no larger than landscape
  };
  TestGame g;
  auto& canvas = *makeCanvas(g.engine()).get<Canvas>();
  canvas.portraitResolution = {1080, 1920};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
    g->service<UIScreen>().size = c.screen;
    EXPECT_EQ(canvas.portrait(), c.portrait);
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), c.scale);
    EXPECT_NEAR(canvas.size().x, c.size.x, 0.01f);
    EXPECT_NEAR(canvas.size().y, c.size.y, 0.01f);
  }
  canvas.portraitResolution = {0, 0};  // none: the landscape reference, scaled to fit the width
  EXPECT_FALSE(canvas.portrait());
  EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1000.0f / 1920);
}

TEST(PortraitPlace, MovesItsNodeWhileTheCanvasIsPortraitAndPutsItBack) {
  TestGame g;
  auto& screen = g->service<UIScreen>();
  screen.size = {1280, 720};
  Node& canvasNode = makeCanvas(g.engine());
  canvasNode.get<Canvas>()->portraitResolution = {1080, 1920};
  Node& panel = makeRect(g.engine(), canvasNode, "Panel", {300, 100}, {1600, 300});
  panel.transform.scale = {1, 1, 1};
  auto& place = panel.add<PortraitPlace>();
  place.anchorMin = place.anchorMax = place.pivot = {0.5f, 1};
  place.anchoredPosition = {0, -40};
  place.sizeDelta = {1000, 600};
  place.scale = 1.5f;
  Node& plain = makeRect(g.engine(), canvasNode, "Plain", {10, 20}, {30, 40});  // no portrait place: stays
  g.frames(1);
  auto& r = *panel.get<UIRect>();
  EXPECT_FALSE(place.applied());
  expectRect(r.canvasRect(), {960 + 300 - 800, 540 + 100 - 150, 1600, 300});

  for (int turn = 0; turn < 2; ++turn) {
    SCOPED_TRACE(turn);
    screen.size = {720, 1280};  // the window turned while playing
    g.frames(1);
    EXPECT_TRUE(place.applied());
    EXPECT_EQ(r.pivot, glm::vec2(0.5f, 1));
    EXPECT_EQ(r.sizeDelta, glm::vec2(1000, 600));
    EXPECT_EQ(panel.transform.scale.x, 1.5f);
    // Top centre of the 1080 x 1920 canvas, scaled about its pivot.
    expectRect(r.canvasRect(), {540 - 750, 1920 - 40 - 900, 1500, 900});
    expectRect(plain.get<UIRect>()->canvasRect(), {540 + 10 - 15, 960 + 20 - 20, 30, 40});

    screen.size = {800, 600};  // and back: the landscape placement as it was
    g.frames(1);
    EXPECT_FALSE(place.applied());
    EXPECT_EQ(r.anchorMin, glm::vec2(0.5f));
    EXPECT_EQ(r.anchoredPosition, glm::vec2(300, 100));
    EXPECT_EQ(r.sizeDelta, glm::vec2(1600, 300));
    EXPECT_EQ(panel.transform.scale.x, 1.0f);
  }

  // A node shown again after the window turned while it was hidden takes the new placement at once.
  panel.setActive(false);
  screen.size = {720, 1280};
  g.frames(1);
  EXPECT_FALSE(place.applied());
  panel.setActive(true);
  EXPECT_TRUE(place.applied());
  // A layout run by hand (as taps in tests do) follows a resize made since the last frame.
  screen.size = {1280, 720};
  UIScreen::updateLayout(g.engine());
  EXPECT_FALSE(place.applied());
  EXPECT_EQ(r.sizeDelta, glm::vec2(1600, 300));
}

TEST(PortraitPlace, APointerRightAfterTheWindowTurnedMeetsTheNewLayout) {
  TestGame g;
  auto& screen = g->service<UIScreen>();
  screen.size = {1280, 720};
  Node& canvasNode = makeCanvas(g.engine());
  canvasNode.get<Canvas>()->portraitResolution = {1080, 1920};
  auto& es = g->createNode("EventSystem").add<EventSystem>();
  Button& left = makeButton(g.engine(), canvasNode, "Left", {-600, 0});  // landscape: left and right
  Button& right = makeButton(g.engine(), canvasNode, "Right", {600, 0});
  for (auto [b, y] : {std::pair{&left, 300.0f}, std::pair{&right, -300.0f}}) {  // portrait: one above the other
    auto& place = b->node().add<PortraitPlace>();
    place.anchoredPosition = {0, y};
    place.sizeDelta = {800, 200};
  }
  int lefts = 0, rights = 0;
  left.addListener([&] { ++lefts; });
  right.addListener([&] { ++rights; });
  g.frames(1);
  // Where the lower button's centre is on the upright screen: 300 units below the middle.
  const glm::vec2 lower{360, 640 + 300 * (720.0f / 1080)};
  EXPECT_EQ(es.hitTest(lower), nullptr);  // nothing there in landscape

  screen.size = {720, 1280};  // turned, and tapped before the next frame
  es.tap(lower);
  EXPECT_EQ(rights, 1);
  EXPECT_EQ(lefts, 0);
}

TEST(UITypes, DescribeTheirFieldsAndMethods) {
  TestGame g;
  const ComponentType& image = g->typeOf<Image>();
  ASSERT_NE(image.field("fillAmount"), nullptr);
  EXPECT_EQ(image.field("fillAmount")->type, std::type_index(typeid(float)));
  EXPECT_NE(image.field("color"), nullptr);  // from Graphic
  EXPECT_NE(g->typeOf<Text>().field("text"), nullptr);
  EXPECT_NE(g->typeOf<UIRect>().field("anchoredPosition"), nullptr);
  EXPECT_NE(g->typeOf<PortraitPlace>().field("sizeDelta"), nullptr);
  EXPECT_NE(g->typeOf<Canvas>().field("portraitResolution"), nullptr);
  EXPECT_NE(g->typeOf<Button>().method("click"), nullptr);
  EXPECT_NE(g->typeOf<Button>().field("interactable"), nullptr);  // from Selectable
  EXPECT_NE(g->typeOf<Slider>().method("setValue"), nullptr);
  EXPECT_NE(g->typeOf<ScrollView>().method("setVerticalNormalizedPosition"), nullptr);

  // Sampling a float field by name writes the component itself.
  Node& canvas = makeCanvas(g.engine());
  auto& img = makeRect(g.engine(), canvas, "Bar", {0, 0}, {10, 10}).add<Image>();
  *static_cast<float*>(image.field("fillAmount")->address(img)) = 0.25f;
  EXPECT_FLOAT_EQ(img.fillAmount, 0.25f);
}

}  // namespace
}  // namespace cc::testing
