#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/ui_navigation.h"
#include "ui_test_scene.h"

namespace cc::testing {
namespace {

// A canvas at 1920 x 1080 (scale 1) with an event system.
struct UIScene {
  TestGame g;
  Engine& e = g.engine();
  Node& canvas = makeCanvas(e);
  EventSystem& events = e.createNode("EventSystem").add<EventSystem>();
  Recorder& target = e.createNode("Target").add<Recorder>();
  int clicks = 0;

  Button& countedButton(const std::string& name, glm::vec2 at = {0, 0}, Node* parent = nullptr) {
    Button& b = makeButton(e, parent ? *parent : canvas, name, at);
    b.addListener([this] { ++clicks; });
    return b;
  }
};

TEST(ButtonTap, ClicksThroughHitTestingUnlessDisabledOrNotInteractable) {
  UIScene s;
  Button& b = s.countedButton("Play");
  EXPECT_TRUE(tapPath(s.e, "Canvas/Play"));
  EXPECT_EQ(s.clicks, 1);

  b.interactable = false;
  EXPECT_TRUE(tapPath(s.e, "Canvas/Play"));  // the tap lands on it, the button ignores it
  b.click();
  EXPECT_EQ(s.clicks, 1);

  b.interactable = true;
  b.setEnabled(false);
  EXPECT_TRUE(tapPath(s.e, "Canvas/Play"));
  EXPECT_EQ(s.clicks, 1);

  b.setEnabled(true);
  auto& group = s.canvas.add<CanvasGroup>();
  group.interactable = false;
  EXPECT_TRUE(tapPath(s.e, "Canvas/Play"));
  EXPECT_EQ(s.clicks, 1);
  group.interactable = true;

  b.node().setActive(false);
  EXPECT_FALSE(tapPath(s.e, "Canvas/Play"));
  EXPECT_FALSE(tapPath(s.e, "Canvas/Nothing"));
  EXPECT_EQ(s.clicks, 1);

  b.node().setActive(true);
  EXPECT_TRUE(tapPath(s.e, "Canvas/Play"));
  EXPECT_EQ(s.clicks, 2);
}

TEST(ButtonTap, TopMostGraphicOnTheHighestCanvasWins) {
  UIScene s;
  Button& under = s.countedButton("Under");
  int overClicks = 0;
  Button& over = makeButton(s.e, s.canvas, "Over", {50, 0});  // a later sibling draws on top
  over.addListener([&] { ++overClicks; });

  EXPECT_FALSE(tapPath(s.e, "Canvas/Under"));  // its centre is covered
  EXPECT_EQ(s.clicks, 0);
  EXPECT_EQ(overClicks, 1);

  glm::vec2 centre = screenCenterOf(under.node());
  EXPECT_EQ(s.events.hitTestAll(centre), (std::vector<Node*>{&over.node(), &under.node()}));

  over.node().get<Image>()->raycastTarget = false;  // a graphic that lets the pointer through
  EXPECT_TRUE(tapPath(s.e, "Canvas/Under"));
  EXPECT_EQ(s.clicks, 1);

  // A canvas of higher sort order covers it, though made later and lower in the list.
  Node& popup = makeCanvas(s.e, "Popup", 5);
  makeRect(s.e, popup, "Shade", {0, 0}, {1920, 1080}).add<Image>();
  EXPECT_EQ(s.events.hitTest(screenCenterOf(under.node())), popup.child("Shade"));
  EXPECT_FALSE(tapPath(s.e, "Canvas/Under"));
  EXPECT_EQ(s.clicks, 1);
  popup.add<CanvasGroup>().blocksRaycasts = false;
  EXPECT_TRUE(tapPath(s.e, "Canvas/Under"));
  EXPECT_EQ(s.clicks, 2);

  // A label inside a button hands the click to the button.
  Node& label = makeRect(s.e, under.node(), "Text", {-50, 0}, {50, 50});
  label.add<Text>().text = "Gioca";
  EXPECT_TRUE(tapPath(s.e, "Canvas/Under/Text"));
  EXPECT_EQ(s.clicks, 3);
}

TEST(ButtonTap, RunsBindingsThenListenersAndSurvivesChangesDuringTheClick) {
  UIScene s;
  Button& b = makeButton(s.e, s.canvas, "Answer", {0, 0});
  std::vector<std::string> order;
  b.bindings.push_back({Ref<Node>(s.target.node()), "Hit", {}});
  b.bindings.push_back({Ref<Node>(s.target.node()), "Missing", {}});
  b.addListener([&] {
    order.push_back("first:" + std::to_string(s.target.calls.size()));
    b.removeAllListeners();  // a handler that replaces the handlers, as a follow-up screen does
    b.addListener([&] { order.push_back("replacement"); });
  });
  b.addListener([&] { order.push_back("second"); });
  b.addListener([] { throw std::runtime_error("broken handler"); });
  ASSERT_TRUE(tapPath(s.e, "Canvas/Answer"));
  EXPECT_EQ(order, (std::vector<std::string>{"first:1", "second"}));
  EXPECT_TRUE(s.g.logged("nothing answered Missing on 'Target'"));
  EXPECT_TRUE(s.g.loggedError("broken handler"));
  EXPECT_EQ(b.listenerCount(), 1u);
  ASSERT_TRUE(tapPath(s.e, "Canvas/Answer"));
  EXPECT_EQ(order.back(), "replacement");
  EXPECT_EQ(s.target.calls, (std::vector<std::string>{"Hit", "Hit"}));
}

TEST(ButtonTap, ABindingThatRewiresTheBindingsLetsThisClickFinish) {
  UIScene s;
  struct Rewirer : Component {
    std::vector<MethodBinding>* bindings = nullptr;
    Ref<Node> target;
    void Rewire() { *bindings = {{target, "Hit", {}}}; }  // frees the list the click walks
    static void describe(Describe<Rewirer>& d) { d.method("Rewire", &Rewirer::Rewire); }
  };
  Button& b = makeButton(s.e, s.canvas, "Next", {0, 0});
  Toggle& t = makeRect(s.e, s.canvas, "Sound", {400, 0}, {100, 100}).add<Toggle>();
  for (auto* list : {&b.bindings, &t.bindings}) {
    auto& r = s.e.createNode("Rewirer").add<Rewirer>();
    r.bindings = list;
    r.target = s.target.node();
    list->push_back({Ref<Node>(r.node()), "Rewire", {}});
    list->push_back({Ref<Node>(s.target.node()), "SetFlag", std::any(true)});
  }
  b.click();
  EXPECT_EQ(s.target.calls, (std::vector<std::string>{"on"}));  // the bindings there were
  b.click();
  EXPECT_EQ(s.target.calls, (std::vector<std::string>{"on", "Hit"}));
  s.target.calls.clear();
  t.setIsOn(!t.isOn);
  EXPECT_EQ(s.target.calls, (std::vector<std::string>{"on"}));
}

TEST(ButtonTap, CopiedButtonsCallTheirCopiedTargets) {
  UIScene s;
  Node& row = makeRect(s.e, s.canvas, "Row", {0, 0}, {400, 100});
  auto& own = row.add<Recorder>();
  Button& b = makeButton(s.e, row, "Button", {0, 0});
  b.addListener([] {});  // listeners added by code stay with the original
  b.bindings.push_back({Ref<Node>(row), "Hit", {}});
  b.bindings.push_back({Ref<Node>(s.target.node()), "Hit", {}});  // outside the copy: kept

  Node& copy = s.e.copy(row, &s.canvas);
  copy.setName("Copy");
  row.setActive(false);
  ASSERT_TRUE(tapPath(s.e, "Canvas/Copy/Button"));
  EXPECT_TRUE(own.calls.empty());
  EXPECT_EQ(copy.get<Recorder>()->calls.size(), 1u);
  EXPECT_EQ(copy.child("Button")->get<Button>()->listenerCount(), 0u);
  EXPECT_EQ(s.target.calls.size(), 1u);
}

TEST(PointerEvents, HoverPressAndSelectionFollowThePointer) {
  UIScene s;
  Button& b = s.countedButton("Play");
  glm::vec2 at = screenCenterOf(b.node());
  s.events.pointerMove(at);
  EXPECT_TRUE(b.hovered());
  EXPECT_EQ(b.stateColor(), b.highlightedColor);
  s.events.pointerDown(at);
  EXPECT_TRUE(b.pressed());
  EXPECT_EQ(b.stateColor(), b.pressedColor);
  EXPECT_EQ(s.events.selected(), &b.node());  // pressing selects it
  s.events.pointerUp(at);
  EXPECT_FALSE(b.pressed());
  EXPECT_EQ(s.clicks, 1);
  s.events.pointerMove({5, 5});
  EXPECT_FALSE(b.hovered());

  // Down on the button, up elsewhere: no click. Down on empty space drops the selection.
  s.events.pointerDown(at);
  s.events.pointerUp({5, 5});
  EXPECT_EQ(s.clicks, 1);
  s.events.pointerDown({5, 5});
  s.events.pointerUp({5, 5});
  EXPECT_EQ(s.events.selected(), nullptr);
}

TEST(Keyboard, NavigatesToTheNearestControlAlongTheDirectionAndSubmits) {
  UIScene s;
  Button& left = s.countedButton("Left", {-400, 0});
  Button& middle = s.countedButton("Middle", {0, 0});
  Button& right = s.countedButton("Right", {400, 0});
  Button& far = s.countedButton("Far", {800, 0});
  Button& below = s.countedButton("Below", {0, -300});
  s.events.firstSelected = middle.node();
  s.g.frames(1);
  EXPECT_EQ(s.events.selected(), &middle.node());
  EXPECT_TRUE(middle.selected());

  s.events.navigate({1, 0});
  EXPECT_EQ(s.events.selected(), &right.node());
  s.events.navigate({-1, 0});
  EXPECT_EQ(s.events.selected(), &middle.node());
  s.events.navigate({0, -1});
  EXPECT_EQ(s.events.selected(), &below.node());
  right.interactable = false;
  s.events.setSelected(&middle.node());
  s.events.navigate({1, 0});  // skips the locked one
  EXPECT_EQ(s.events.selected(), &far.node());
  s.events.submit();
  EXPECT_EQ(s.clicks, 1);
  s.events.navigate({0, 1});  // nothing above: the selection stays
  EXPECT_EQ(s.events.selected(), &far.node());
  (void)left;
}

// The keyboard and a controller through the engine's input: what a player presses, frame by frame.
TEST(Keyboard, KeysAndPadMoveTheSelectionAndTheFirstPressShowsWhereItIs) {
  UIScene s;
  UINavigation& nav = s.e.service<UINavigation>();
  int backs = 0, pauses = 0;
  nav.back = [&] { ++backs; };
  Button& first = s.countedButton("First", {-400, 0});
  Button& second = s.countedButton("Second", {0, 0});
  Button& below = s.countedButton("Below", {0, -300});
  ScriptedInput& keys = s.e.service<Input>().script();
  const auto press = [&](const char* key) {
    keys.tapKey(key);
    s.g.frames(2);
  };
  s.g.frames(1);
  ASSERT_EQ(s.events.selected(), nullptr);  // the screen configured no first selection

  press("return");  // selects the first control, presses nothing
  EXPECT_EQ(s.events.selected(), &first.node());
  EXPECT_EQ(s.clicks, 0);
  press("tab");
  EXPECT_EQ(s.events.selected(), &second.node());
  press("pad down");
  EXPECT_EQ(s.events.selected(), &below.node());
  // A tap quicker than a frame (down and up in one) still moves.
  s.e.service<Input>().queue().push(InputEvent::keyDown("up"));
  s.e.service<Input>().queue().push(InputEvent::keyUp("up"));
  s.g.frames(1);
  EXPECT_EQ(s.events.selected(), &second.node());
  press("down");
  press("space");
  press("pad a");
  EXPECT_EQ(s.clicks, 2);
  press("escape");
  press("pad b");
  EXPECT_EQ(backs, 2);
  press("pad start");  // no pause set: as back
  EXPECT_EQ(backs, 3);
  nav.pause = [&] { ++pauses; };
  press("pad start");
  EXPECT_EQ(pauses, 1);

  // The stick: one move when it leans, more only while it stays leaned.
  s.events.setSelected(&first.node());
  keys.stick("pad left x", 0.9f);
  s.g.frames(1, 0.1);
  EXPECT_EQ(s.events.selected(), &second.node());
  s.g.frames(3, 0.1);  // 0.3 s: before the repeat delay
  EXPECT_EQ(s.events.selected(), &second.node());
  keys.stick("pad left x", 0.0f).wait().stick("pad left x", -0.9f);
  s.g.frames(2, 0.1);
  EXPECT_EQ(s.events.selected(), &first.node());
}

TEST(Toggle, FlipsOnClickAndNotifies) {
  UIScene s;
  Node& n = makeRect(s.e, s.canvas, "Music", {0, 0}, {100, 100});
  n.add<Image>();
  Node& check = makeRect(s.e, n, "Check", {0, 0}, {50, 50});
  check.add<Image>();
  auto& t = n.add<Toggle>();
  t.graphic = check;
  t.bindings.push_back({Ref<Node>(s.target.node()), "SetFlag", {}});
  std::vector<bool> seen;
  auto c = t.onValueChanged.connect([&](bool on) { seen.push_back(on); });

  EXPECT_TRUE(tapPath(s.e, "Canvas/Music"));  // the check mark on top hands the tap to the toggle
  EXPECT_FALSE(t.isOn);
  EXPECT_FALSE(check.activeSelf());
  EXPECT_TRUE(tapPath(s.e, "Canvas/Music"));
  EXPECT_TRUE(t.isOn);
  EXPECT_TRUE(check.activeSelf());
  t.setIsOn(true);  // no change, no notice
  t.interactable = false;
  tapPath(s.e, "Canvas/Music");
  EXPECT_TRUE(t.isOn);
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  EXPECT_EQ(s.target.calls, (std::vector<std::string>{"off", "on"}));
}

TEST(Slider, ClampsRoundsAndFollowsThePointerAndKeys) {
  UIScene s;
  Node& n = makeRect(s.e, s.canvas, "Players", {0, 0}, {400, 40});
  n.add<Image>();
  Node& fill = makeRect(s.e, n, "Fill", {0, 0}, {0, 0});
  auto& slider = n.add<Slider>();
  slider.minValue = 1;
  slider.maxValue = 5;
  slider.wholeNumbers = true;
  slider.fillRect = fill;
  slider.bindings.push_back({Ref<Node>(s.target.node()), "SetNumber", {}});
  std::vector<float> seen;
  auto c = slider.onValueChanged.connect([&](float v) { seen.push_back(v); });

  s.g.frames(1);
  EXPECT_EQ(slider.value(), 1);  // raised into the range when it came alive, without notice
  slider.setValue(7);
  EXPECT_EQ(slider.value(), 5);
  slider.setValue(2.6f);
  EXPECT_EQ(slider.value(), 3);
  EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.5f);
  EXPECT_FLOAT_EQ(fill.get<UIRect>()->anchorMax.x, 0.5f);
  slider.setValue(3.2f);  // rounds to the same value: no notice

  // The slider spans canvas x 760 ... 1160; three quarters along is 4.
  s.events.tap({1060, 540});
  EXPECT_EQ(slider.value(), 4);
  // Dragging off the end holds it at the maximum.
  s.events.pointerDown({800, 540});
  s.events.pointerMove({1500, 540});
  s.events.pointerUp({1500, 540});
  EXPECT_EQ(slider.value(), 5);

  s.events.setSelected(&n);
  s.events.navigate({-1, 0});
  EXPECT_EQ(slider.value(), 4);
  EXPECT_EQ(seen, (std::vector<float>{5, 3, 4, 1, 5, 4}));
  EXPECT_EQ(s.target.calls.back(), "40");
}

TEST(PointerEvents, ADragInsideAScrollViewCancelsTheButtonsClick) {
  UIScene s;
  Node& view = makeRect(s.e, s.canvas, "View", {0, 0}, {200, 200});
  view.add<Image>();
  auto& scroll = view.add<ScrollView>();
  scroll.horizontal = false;
  Node& content = makeRect(s.e, view, "Content", {0, 0}, {200, 1000});
  auto& cr = *content.get<UIRect>();
  cr.anchorMin = cr.anchorMax = cr.pivot = {0.5f, 1};
  scroll.content = content;
  Button& row = makeButton(s.e, content, "Row", {0, 400}, {200, 100});
  row.addListener([&] { ++s.clicks; });
  EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1);

  glm::vec2 at = screenCenterOf(row.node());
  s.events.pointerDown(at);
  s.events.pointerMove(at + glm::vec2(0, -5));  // within the threshold: still a press
  EXPECT_TRUE(row.pressed());
  s.events.pointerMove(at + glm::vec2(0, -50));
  s.events.pointerUp(at + glm::vec2(0, -50));
  EXPECT_EQ(s.clicks, 0);
  EXPECT_NEAR(content.get<UIRect>()->anchoredPosition.y, 50, 1e-3f);
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0.9375f, 1e-5f);
  EXPECT_TRUE(tapPath(s.e, "Canvas/View/Content/Row"));
  EXPECT_EQ(s.clicks, 1);
}

TEST(TapPath, MakesAnEventSystemWhenTheSceneHasNone) {
  TestGame g;
  Node& canvas = makeCanvas(g.engine());
  int clicks = 0;
  makeButton(g.engine(), canvas, "Ok", {0, 0}).addListener([&] { ++clicks; });
  EXPECT_EQ(EventSystem::current(g.engine()), nullptr);
  EXPECT_TRUE(tapPath(g.engine(), "Canvas/Ok"));
  EXPECT_EQ(clicks, 1);
  EXPECT_NE(EventSystem::current(g.engine()), nullptr);
}

}  // namespace
}  // namespace cc::testing
