// The text field: typed UTF-8 text at the caret, backspace and delete by
// character, the caret keys, the length limit, broken bytes and control
// characters kept out, focus by click and Tab, Enter to submit.
#include "engine/ui/text_field.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/ui_navigation.h"
#include "ui_test_scene.h"

namespace cc::testing {
namespace {

struct FieldScene {
  TestGame g;
  Engine& e = g.engine();
  Node& canvas = makeCanvas(e);
  EventSystem& events = e.createNode("EventSystem").add<EventSystem>();
  ScriptedInput& keys = e.service<Input>().script();

  TextField& field(const std::string& name, glm::vec2 at) {
    Node& n = makeRect(e, canvas, name, at, {600, 100});
    n.add<Image>();
    Text& shown = e.createNode("Testo", &n).add<Text>();
    auto& f = n.add<TextField>();
    f.textComponent = &shown;
    return f;
  }
  void run(int frames = 3) { g.frames(frames); }
};

TEST(TextField, EditsByCharacterAtTheCaret) {
  struct Case {
    const char* what;
    std::function<void(ScriptedInput&)> script;
    std::string text;
    size_t caret;
  };
  std::vector<Case> cases = {
      {"accented text", [](auto& k) { k.typeText("Nicolò").wait().typeText(" è"); }, "Nicolò è", 8},
      {"backspace takes a whole accented letter", [](auto& k) { k.typeText("Zoè").wait().tapKey("backspace"); }, "Zo",
       2},
      {"caret keys and insertion",
       [](auto& k) {
         k.typeText("ac").wait().tapKey("left").wait().typeText("b").wait().tapKey("home").wait().typeText("_");
       },
       "_abc", 1},
      {"delete at the caret", [](auto& k) { k.typeText("àbc").wait().tapKey("home").wait().tapKey("delete"); }, "bc",
       0},
      {"end, then right past it",
       [](auto& k) { k.typeText("ab").wait().tapKey("home").wait().tapKey("end").wait().tapKey("right"); }, "ab", 2},
      {"backspace at the start does nothing",
       [](auto& k) { k.typeText("a").wait().tapKey("home").wait().tapKey("backspace"); }, "a", 0},
      {"emoji and other scripts", [](auto& k) { k.typeText("日本🙂").wait().tapKey("backspace"); }, "日本", 2},
      {"control characters and broken bytes are dropped", [](auto& k) { k.typeText("a\tb\x7f\xc3(\xe2\x82z\n"); },
       "ab(z", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FieldScene s;
    TextField& f = s.field("Nome", {0, 0});
    f.select();
    c.script(s.keys);
    s.run(20);
    EXPECT_EQ(f.text(), c.text);
    EXPECT_EQ(f.caret(), c.caret);
  }
}

TEST(TextField, TheLimitCountsCharactersNotBytes) {
  FieldScene s;
  TextField& f = s.field("Nome", {0, 0});
  f.characterLimit = 4;
  f.select();
  s.keys.typeText("èèè").wait().typeText("àà").wait().typeText("x");
  s.run(6);
  EXPECT_EQ(f.text(), "èèèà");
  EXPECT_EQ(f.length(), 4u);
  f.setText("abcdefgh");
  EXPECT_EQ(f.text(), "abcd");
}

TEST(TextField, OnlyTheFocusedFieldTakesKeysAndFocusMovesByClickTabAndEnter) {
  FieldScene s;
  TextField& first = s.field("Primo", {0, 200});
  TextField& second = s.field("Secondo", {0, -200});
  std::vector<std::string> submitted;
  Connection listening = second.onSubmitText.connect([&](const std::string& t) { submitted.push_back(t); });

  s.keys.typeText("nessuno");  // nothing focused: nobody types
  s.run();
  EXPECT_EQ(first.text(), "");

  ASSERT_TRUE(tapPath(s.e, "Canvas/Primo"));
  EXPECT_TRUE(first.focused());
  s.keys.typeText("uno").wait().tapKey("tab");  // typed into the first, then Tab moves on
  s.run();
  EXPECT_EQ(first.text(), "uno");
  EXPECT_TRUE(second.focused());
  s.keys.typeText("due").wait().tapKey("return");
  s.run();
  EXPECT_EQ(second.text(), "due");
  EXPECT_EQ(first.text(), "uno");
  EXPECT_EQ(submitted, std::vector<std::string>{"due"});

  // Enter on a field nobody listens to moves to the next control, like Tab.
  first.select();
  s.keys.tapKey("return");
  s.run();
  EXPECT_TRUE(second.focused());
  EXPECT_EQ(focusedTextField(s.e), &second);

  // The shown text carries the caret only while focused.
  EXPECT_EQ(second.textComponent->text, "due|");
  EXPECT_EQ(first.textComponent->text, "uno");
}

TEST(TextField, TabCyclesThroughInteractableControlsAndShiftTabGoesBack) {
  FieldScene s;
  TextField& a = s.field("A", {0, 300});
  Button& b = makeButton(s.e, s.canvas, "B", {0, 0});
  TextField& c = s.field("C", {0, -300});
  makeButton(s.e, s.canvas, "Spento", {500, 0}).interactable = false;
  selectNextControl(s.e);
  EXPECT_TRUE(a.focused());
  selectNextControl(s.e);
  EXPECT_EQ(s.events.selected(), &b.node());
  selectNextControl(s.e);
  EXPECT_TRUE(c.focused());
  selectNextControl(s.e);  // the disabled button is skipped, and it wraps
  EXPECT_TRUE(a.focused());
  selectNextControl(s.e, true);
  EXPECT_TRUE(c.focused());
}

}  // namespace
}  // namespace cc::testing

namespace cc::testing {
namespace {

TEST(TextField, KeyboardNavigationLeavesItsKeysToTheFocusedField) {
  FieldScene s;
  s.e.service<UINavigation>();
  TextField& name = s.field("Nome", {0, 300});
  Button& right = makeButton(s.e, s.canvas, "Destra", {700, 300});  // where the arrow "right" would go
  Button& below = makeButton(s.e, s.canvas, "Sotto", {0, -300});
  int pressed = 0;
  below.addListener([&] { ++pressed; });
  name.select();
  s.keys.typeText("ab").wait().tapKey("left").wait().tapKey("right").wait().tapKey("left").wait().tapKey("space");
  s.run(12);
  EXPECT_TRUE(name.focused());  // the arrows and Space moved the caret, not the selection
  EXPECT_EQ(name.caret(), 1u);
  s.keys.tapKey("tab");  // one step, in the order of the form: not to the control on the right
  s.run();
  EXPECT_EQ(s.events.selected(), &right.node());
  // Return is the field's own: it submits the text and presses nothing.
  std::vector<std::string> submitted;
  Connection listening = name.onSubmitText.connect([&](const std::string& t) { submitted.push_back(t); });
  name.select();
  s.keys.tapKey("return");
  s.run();
  EXPECT_EQ(submitted, std::vector<std::string>{"ab"});
  EXPECT_EQ(pressed, 0);
  EXPECT_TRUE(name.focused());
}

}  // namespace
}  // namespace cc::testing
