// The desktop's own SDL events, keyboard and game controller, through to the
// engine's input: what SDL sends is built here, or sent by SDL's virtual controller.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <optional>
#include <vector>

#include "../engine/ui_test_scene.h"
#include "app/centocubi/desktop_controllers.h"
#include "app/centocubi/desktop_keys.h"
#include "engine/input/input.h"
#include "engine/ui/ui_navigation.h"

namespace cc::testing {
namespace {

SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, Uint16 mod) {
  SDL_Event ev{};
  ev.type = type;
  ev.key.keysym.sym = sym;
  ev.key.keysym.mod = mod;
  ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  return ev;
}

struct Key {
  Uint32 type;
  SDL_Keycode sym;
  Uint16 mod;
};

TEST(DesktopKeys, ShiftTabMovesBackEvenAsAChordInsideOneFrame) {
  struct Case {
    const char* what;
    std::vector<Key> keys;  // all sent before one frame
    const char* lands;
  };
  const Case cases[] = {
      {"Tab", {{SDL_KEYDOWN, SDLK_TAB, KMOD_NONE}, {SDL_KEYUP, SDLK_TAB, KMOD_NONE}}, "Right"},
      {"a quick Shift+Tab chord",
       {{SDL_KEYDOWN, SDLK_LSHIFT, KMOD_LSHIFT},
        {SDL_KEYDOWN, SDLK_TAB, KMOD_LSHIFT},
        {SDL_KEYUP, SDLK_TAB, KMOD_LSHIFT},
        {SDL_KEYUP, SDLK_LSHIFT, KMOD_NONE}},
       "Left"},
      // Shift pressed while another window had the focus: only the Tab event knows it.
      {"Tab with Shift in its own state",
       {{SDL_KEYDOWN, SDLK_TAB, KMOD_RSHIFT}, {SDL_KEYUP, SDLK_TAB, KMOD_RSHIFT}},
       "Left"},
      {"Tab with Ctrl", {{SDL_KEYDOWN, SDLK_TAB, KMOD_LCTRL}, {SDL_KEYUP, SDLK_TAB, KMOD_LCTRL}}, "Right"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestGame g;
    Engine& e = g.engine();
    Node& canvas = makeCanvas(e);
    EventSystem& events = e.createNode("EventSystem").add<EventSystem>();
    makeButton(e, canvas, "Left", {-400, 0});
    Button& middle = makeButton(e, canvas, "Middle", {0, 0});
    makeButton(e, canvas, "Right", {400, 0});
    e.service<UINavigation>();
    g.frames(1);
    events.setSelected(&middle.node());
    for (const Key& k : c.keys) EXPECT_TRUE(handleKeyEvent(keyEvent(k.type, k.sym, k.mod), e.service<Input>().queue()));
    g.frames(1);
    ASSERT_NE(events.selected(), nullptr);
    EXPECT_EQ(events.selected()->name(), c.lands);
  }
}

// SDL's virtual controller, plugged in for one test with the standard layout.
class VirtualPad : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!controllers_.emplace().ok()) GTEST_SKIP() << "no game controller support: " << SDL_GetError();
  }

  int plug() {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    EXPECT_GE(index, 0) << SDL_GetError();
    pump();
    joystick_ = SDL_JoystickOpen(index);
    EXPECT_NE(joystick_, nullptr) << SDL_GetError();
    return index;
  }
  // What SDL sent since the last call, as the engine's input events.
  std::vector<InputEvent> pump() {
    SDL_JoystickUpdate();
    for (SDL_Event ev; SDL_PollEvent(&ev);) controllers_->handle(ev, queue_);
    std::vector<InputEvent> out;
    queue_.poll(out);
    return out;
  }
  void TearDown() override {
    if (joystick_) SDL_JoystickClose(joystick_);
  }

  std::optional<SdlControllers> controllers_;
  EventQueue queue_;
  SDL_Joystick* joystick_ = nullptr;
};

TEST_F(VirtualPad, ButtonsComeUnderTheirNamesPressedAndReleased) {
  const struct {
    SDL_GameControllerButton button;
    const char* name;
  } cases[] = {
      {SDL_CONTROLLER_BUTTON_A, "pad a"},
      {SDL_CONTROLLER_BUTTON_B, "pad b"},
      {SDL_CONTROLLER_BUTTON_X, "pad x"},
      {SDL_CONTROLLER_BUTTON_Y, "pad y"},
      {SDL_CONTROLLER_BUTTON_BACK, "pad back"},
      {SDL_CONTROLLER_BUTTON_START, "pad start"},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "pad left shoulder"},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "pad right shoulder"},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, "pad up"},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "pad down"},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "pad left"},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "pad right"},
  };
  plug();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick_, c.button, SDL_PRESSED), 0) << SDL_GetError();
    std::vector<InputEvent> down = pump();
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].kind, InputEvent::Kind::KeyDown);
    EXPECT_EQ(down[0].key, c.name);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick_, c.button, SDL_RELEASED), 0);
    std::vector<InputEvent> up = pump();
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].kind, InputEvent::Kind::KeyUp);
    EXPECT_EQ(up[0].key, c.name);
  }
}

TEST_F(VirtualPad, SticksLeanUpAndRightAsPositive) {
  const struct {
    SDL_GameControllerAxis axis;
    Sint16 value;
    const char* name;
    float expected;
  } cases[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 32767, "pad left x", 1.0f},
      {SDL_CONTROLLER_AXIS_LEFTX, -32767, "pad left x", -1.0f},
      {SDL_CONTROLLER_AXIS_LEFTY, -32767, "pad left y", 1.0f},  // SDL's y runs down: pushed away is up
      {SDL_CONTROLLER_AXIS_LEFTY, 32767, "pad left y", -1.0f},
      {SDL_CONTROLLER_AXIS_RIGHTX, 16384, "pad right x", 0.5f},
      {SDL_CONTROLLER_AXIS_RIGHTY, -16384, "pad right y", 0.5f},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, "pad left trigger", 1.0f},
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, "pad right trigger", 1.0f},
  };
  plug();
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << " at " << c.value);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick_, c.axis, c.value), 0) << SDL_GetError();
    std::vector<InputEvent> moved = pump();
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(moved.back().kind, InputEvent::Kind::Stick);
    EXPECT_EQ(moved.back().key, c.name);
    EXPECT_NEAR(moved.back().delta.x, c.expected, 0.01f);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick_, c.axis, 0), 0);
    pump();
  }
}

TEST_F(VirtualPad, UnpluggingReleasesItAndAControllerPluggedInAgainWorks) {
  int index = plug();
  ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED), 0);
  ASSERT_EQ(pump().size(), 1u);

  // The engine's input lets go of what the controller held.
  TestGame g;
  Input& input = g.engine().service<Input>();
  input.queue().push(InputEvent::keyDown("pad a"));
  g.frames(1);
  ASSERT_TRUE(input.key("pad a"));
  SDL_JoystickClose(joystick_);
  joystick_ = nullptr;
  ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
  SDL_JoystickUpdate();
  for (SDL_Event ev; SDL_PollEvent(&ev);) controllers_->handle(ev, input.queue());
  g.frames(1);
  EXPECT_FALSE(input.key("pad a"));

  plug();
  ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_B, SDL_PRESSED), 0);
  std::vector<InputEvent> again = pump();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].key, "pad b");
}

}  // namespace
}  // namespace cc::testing
