#include <gtest/gtest.h>

#include <numbers>

#include "ui_test_scene.h"

namespace cc::testing {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct FillCase {
  const char* name;
  Image::FillMethod method;
  int origin;
  float amount;
  ScreenRect rect;  // the bar is 200 x 100 at canvas (960, 540): screen (960, 440)
  float u0, v0, u1, v1;
};

TEST(DrawList, FillAmountCropsTheImageAndItsPicture) {
  const FillCase cases[] = {
      {"full", Image::FillMethod::Horizontal, 0, 1, {960, 440, 200, 100}, 0, 0, 1, 1},
      {"quarter from the left", Image::FillMethod::Horizontal, 0, 0.25f, {960, 440, 50, 100}, 0, 0, 0.25f, 1},
      {"quarter from the right", Image::FillMethod::Horizontal, 1, 0.25f, {1110, 440, 50, 100}, 0.75f, 0, 1, 1},
      {"half from the bottom", Image::FillMethod::Vertical, 0, 0.5f, {960, 490, 200, 50}, 0, 0.5f, 1, 1},
      {"half from the top", Image::FillMethod::Vertical, 1, 0.5f, {960, 440, 200, 50}, 0, 0, 1, 0.5f},
      {"above one is whole", Image::FillMethod::Horizontal, 0, 3, {960, 440, 200, 100}, 0, 0, 1, 1},
  };
  TestGame g;
  Node& canvas = makeCanvas(g.engine());
  auto& bar = makeRect(g.engine(), canvas, "Bar", {100, 50}, {200, 100}).add<Image>();
  bar.filled = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bar.fillMethod = c.method;
    bar.fillOrigin = c.origin;
    bar.fillAmount = c.amount;
    auto list = g->service<UIScreen>().buildDrawList(g.engine());
    ASSERT_EQ(list.commands.size(), 1u);
    const DrawCommand& d = list.commands[0];
    EXPECT_FLOAT_EQ(d.rect.x, c.rect.x);
    EXPECT_FLOAT_EQ(d.rect.y, c.rect.y);
    EXPECT_FLOAT_EQ(d.rect.width, c.rect.width);
    EXPECT_FLOAT_EQ(d.rect.height, c.rect.height);
    EXPECT_FLOAT_EQ(d.u0, c.u0);
    EXPECT_FLOAT_EQ(d.v0, c.v0);
    EXPECT_FLOAT_EQ(d.u1, c.u1);
    EXPECT_FLOAT_EQ(d.v1, c.v1);
  }

  bar.fillAmount = 0;  // an empty bar draws nothing
  EXPECT_TRUE(g->service<UIScreen>().buildDrawList(g.engine()).commands.empty());
  bar.filled = false;  // the amount applies to filled images only
  EXPECT_EQ(g->service<UIScreen>().buildDrawList(g.engine()).commands.at(0).rect.width, 200);

  // A radial slice: a quarter turn, clockwise from the bottom.
  bar.filled = true;
  bar.fillMethod = Image::FillMethod::Radial360;
  bar.fillOrigin = 0;
  bar.fillAmount = 0.25f;
  const DrawCommand d = g->service<UIScreen>().buildDrawList(g.engine()).commands.at(0);
  EXPECT_FLOAT_EQ(d.wedgeFrom, -kPi);
  EXPECT_FLOAT_EQ(d.wedgeTo, -kPi / 2);
  EXPECT_FLOAT_EQ(d.rect.width, 200);
}

TEST(DrawList, RunsBackToFrontAcrossCanvasesAndChildren) {
  TestGame g;
  Engine& e = g.engine();
  g->service<UIScreen>().size = {960, 540};
  Node& top = makeCanvas(e, "Top", 1);  // made first, drawn last
  makeRect(e, top, "Over", {0, 0}, {100, 100}).add<Image>().color = Color::red();
  Node& bottom = makeCanvas(e, "Bottom", 0);
  Node& panel = makeRect(e, bottom, "Panel", {0, 0}, {800, 600});
  panel.add<Image>();
  Node& label = makeRect(e, panel, "Label", {0, 0}, {400, 100});
  auto& text = label.add<Text>();
  text.text = "Domanda";
  text.fontSize = 40;
  text.alignment = TextAlign::MiddleCenter;
  makeRect(e, bottom, "Sibling", {0, 0}, {10, 10}).add<RawImage>();
  makeRect(e, bottom, "Hidden", {0, 0}, {10, 10}).add<Image>();
  bottom.child("Hidden")->setActive(false);
  makeRect(e, bottom, "Empty", {0, 0}, {10, 10}).add<Text>();  // no text: nothing to draw

  auto list = g->service<UIScreen>().buildDrawList(e);
  EXPECT_EQ(list.width, 960);
  EXPECT_EQ(list.height, 540);
  ASSERT_EQ(list.commands.size(), 4u);
  EXPECT_EQ(list.commands[0].rect.width, 400);  // Panel, at half scale
  EXPECT_EQ(list.commands[1].kind, DrawCommand::Kind::Text);
  EXPECT_EQ(list.commands[1].text, "Domanda");
  EXPECT_FLOAT_EQ(list.commands[1].fontSize, 20);
  EXPECT_EQ(list.commands[1].align, TextAlign::MiddleCenter);
  EXPECT_EQ(list.commands[2].rect.width, 5);        // Sibling
  EXPECT_EQ(list.commands[3].color, Color::red());  // Over, on the higher canvas
}

TEST(DrawList, AppliesStateColoursGroupsAndRotation) {
  TestGame g;
  Engine& e = g.engine();
  Node& canvas = makeCanvas(e);
  auto& group = canvas.add<CanvasGroup>();
  group.alpha = 0.5f;
  Button& b = makeButton(e, canvas, "Button", {0, 0});
  b.disabledColor = {0.5f, 0.5f, 0.5f, 1};
  b.interactable = false;
  g.frames(2);  // selectables tint in the late frame
  auto list = g->service<UIScreen>().buildDrawList(e);
  ASSERT_EQ(list.commands.size(), 1u);
  EXPECT_EQ(list.commands[0].color, (Color{0.5f, 0.5f, 0.5f, 0.5f}));

  b.node().transform.rotation = glm::angleAxis(kPi / 2, glm::vec3(0, 0, 1));
  list = g->service<UIScreen>().buildDrawList(e);
  const ScreenRect& r = list.commands.at(0).rect;  // unturned size, same centre, carries the angle
  EXPECT_NEAR(r.x, 860, 1e-3f);
  EXPECT_NEAR(r.y, 490, 1e-3f);
  EXPECT_NEAR(r.width, 200, 1e-3f);
  EXPECT_NEAR(list.commands[0].angle, kPi / 2, 1e-5f);
}

TEST(DrawList, ScrollViewClipsItsContent) {
  TestGame g;
  Engine& e = g.engine();
  Node& canvas = makeCanvas(e);
  Node& view = makeRect(e, canvas, "View", {0, 0}, {200, 200});
  auto& scroll = view.add<ScrollView>();
  Node& content = makeRect(e, view, "Content", {0, 0}, {200, 1000});
  auto& cr = *content.get<UIRect>();
  cr.anchorMin = cr.anchorMax = cr.pivot = {0.5f, 1};
  scroll.content = content;
  makeRect(e, content, "Visible", {0, 500}, {200, 100}).add<Image>();  // straddles the view's top edge
  makeRect(e, content, "Far", {0, -400}, {200, 100}).add<Image>();     // far below the view
  makeRect(e, canvas, "Outside", {500, 0}, {10, 10}).add<Image>();

  auto list = g->service<UIScreen>().buildDrawList(e);
  ASSERT_EQ(list.commands.size(), 2u);
  const DrawCommand& item = list.commands[0];
  EXPECT_FLOAT_EQ(item.rect.y, 390);  // content top at the view's top (canvas 640): item spans 690 ... 590
  EXPECT_FLOAT_EQ(item.clip.x, 860);
  EXPECT_FLOAT_EQ(item.clip.y, 440);
  EXPECT_FLOAT_EQ(item.clip.width, 200);
  EXPECT_FLOAT_EQ(item.clip.height, 200);
  EXPECT_EQ(list.commands[1].clip.width, 0);  // outside the view: no clip
}

}  // namespace
}  // namespace cc::testing

namespace cc::testing {
namespace {

// The keyboard's place always shows: a ring round the selected control, at any
// text size, gone when the control cannot be pressed.
TEST(DrawList, TheSelectedControlHasAFocusRingAndTextFollowsTheTextSize) {
  TestGame g;
  Engine& e = g.engine();
  Node& canvas = makeCanvas(e);
  auto& events = e.createNode("EventSystem").add<EventSystem>();
  Button& b = makeButton(e, canvas, "Button", {0, 0});
  Node& label = makeRect(e, b.node(), "Label", {0, 0}, {100, 50});
  auto& text = label.add<Text>();
  text.text = "Gioca";
  text.fontSize = 40;
  g.frames(1);
  UIScreen& screen = g->service<UIScreen>();
  const size_t plain = screen.buildDrawList(e).commands.size();
  events.setSelected(&b.node());
  auto list = screen.buildDrawList(e);
  ASSERT_EQ(list.commands.size(), plain + 2) << "a bright band and a dark edge";
  const ScreenRect button = list.commands[0].rect;
  const DrawCommand& band = list.commands[1];
  EXPECT_EQ(band.color, screen.focusColor);
  EXPECT_EQ(list.commands[2].color, screen.focusEdgeColor);
  EXPECT_LT(band.rect.x, button.x);
  EXPECT_GT(band.rect.width, button.width);
  EXPECT_GT(band.box.ring, 0.0f);  // only the band is drawn: the button shows through it
  EXPECT_EQ(band.box.radius, 0.0f);
  // A rounded button gets a ring that follows its corners.
  b.node().get<Image>()->cornerRadius = 20;
  EXPECT_GT(screen.buildDrawList(e).commands[1].box.radius, 20.0f);

  screen.textScale = 1.5f;
  list = screen.buildDrawList(e);
  EXPECT_FLOAT_EQ(list.commands.back().fontSize, 60);
  b.interactable = false;
  EXPECT_EQ(screen.buildDrawList(e).commands.size(), plain);
}

}  // namespace
}  // namespace cc::testing
