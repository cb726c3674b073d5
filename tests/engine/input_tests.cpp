#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/testing/test_game.h"

namespace cc {
namespace {

constexpr double kFrame = 0.05;

struct InputTest : ::testing::Test {
  testing::TestGame game;
  Input& input = game->service<Input>();
  ScriptedInput& script = input.script();
  void step(int n = 1) { game.frames(n, kFrame); }
};

TEST_F(InputTest, AxisMovesTowardTheKeysAndBackAtItsRates) {
  script.keyDown("right");
  step();
  EXPECT_FLOAT_EQ(input.axisRaw("Horizontal"), 1);
  EXPECT_NEAR(input.axis("Horizontal"), 0.15f, 1e-5);  // sensitivity 3 a second
  step(6);
  EXPECT_FLOAT_EQ(input.axis("Horizontal"), 1);  // reaches the raw value and stays

  script.keyUp("right");
  step(2);
  EXPECT_FLOAT_EQ(input.axisRaw("Horizontal"), 0);
  EXPECT_NEAR(input.axis("Horizontal"), 0.7f, 1e-5);  // gravity 3 a second

  script.keyDown("a");  // the other way: snaps through 0
  step();
  EXPECT_NEAR(input.axis("Horizontal"), -0.15f, 1e-5);

  AxisSettings* v = input.axisSettings("Vertical");
  ASSERT_NE(v, nullptr);
  v->sensitivity = 10;
  script.keyUp("a").keyDown("w").keyDown("s");  // both ways at once: raw 0
  step();
  EXPECT_FLOAT_EQ(input.axisRaw("Vertical"), 0);
  script.keyUp("s");
  step();
  EXPECT_NEAR(input.axis("Vertical"), 0.5f, 1e-5);
}

TEST_F(InputTest, KeysAndButtonsHaveOneFrameOfDownAndUp) {
  script.keyDown("space").wait().wait().keyUp("space");
  step();
  EXPECT_TRUE(input.keyDown("space"));
  EXPECT_TRUE(input.key("space"));
  EXPECT_TRUE(input.buttonDown("Jump"));
  EXPECT_TRUE(input.anyKeyDown());
  step();
  EXPECT_FALSE(input.keyDown("space"));
  EXPECT_TRUE(input.button("Jump"));
  step();
  EXPECT_TRUE(input.keyUp("space"));
  EXPECT_TRUE(input.buttonUp("Jump"));
  EXPECT_FALSE(input.key("space"));
  EXPECT_TRUE(script.finished());
  step();
  EXPECT_FALSE(input.keyUp("space"));

  // A repeat of a held key is no new press; a press and release within one frame still shows.
  script.keyDown("x").wait().keyDown("x").wait().keyUp("x").keyDown("q").keyUp("q");
  step(2);
  EXPECT_FALSE(input.keyDown("x"));
  step();
  EXPECT_TRUE(input.keyDown("q"));
  EXPECT_TRUE(input.keyUp("q"));
  EXPECT_FALSE(input.key("q"));
}

TEST_F(InputTest, PointerMotionButtonsAndMouseAxes) {
  script.movePointer({100, 100}).wait().movePointer({110, 90}).buttonDown(0);
  step(2);
  EXPECT_EQ(input.pointerPosition(), glm::vec2(110, 90));
  EXPECT_FLOAT_EQ(input.axisRaw("Mouse X"), 1.0f);  // 10 px at sensitivity 0.1
  EXPECT_FLOAT_EQ(input.axis("Mouse Y"), 1.0f);     // up the screen is positive
  EXPECT_TRUE(input.pointerButtonDown(0));
  EXPECT_TRUE(input.buttonDown("Fire1"));
  EXPECT_FALSE(input.buttonDown("Fire2"));
  step();
  EXPECT_FLOAT_EQ(input.axisRaw("Mouse X"), 0);  // no motion, no axis
  EXPECT_TRUE(input.pointerButton(0));
  EXPECT_FALSE(input.pointerButtonDown(0));
}

TEST_F(InputTest, TouchPhasesAndMultiTouch) {
  script.touch(1, TouchPhase::Began, {10, 10})
      .wait()
      .touch(1, TouchPhase::Moved, {15, 10})
      .touch(2, TouchPhase::Began, {50, 50})
      .wait()
      .wait()
      .touch(1, TouchPhase::Ended, {15, 10});
  step();
  ASSERT_EQ(input.touchCount(), 1u);
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
  step();
  ASSERT_EQ(input.touchCount(), 2u);
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Moved);
  EXPECT_EQ(input.touches()[0].delta, glm::vec2(5, 0));
  EXPECT_EQ(input.touches()[1].phase, TouchPhase::Began);
  step();
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Stationary);
  step();
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
  step();
  ASSERT_EQ(input.touchCount(), 1u);
  EXPECT_EQ(input.touches()[0].id, 2);

  // Multi-touch off: only the first finger counts.
  input.setMultiTouch(false);
  EXPECT_EQ(input.touchCount(), 1u);
  script.touch(2, TouchPhase::Ended, {50, 50}).touch(3, TouchPhase::Began, {1, 1});
  step();
  ASSERT_EQ(input.touchCount(), 2u);  // 2 lifts as 3 lands: the lifting finger no longer holds the place
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
  EXPECT_EQ(input.touches()[1].phase, TouchPhase::Began);
  script.touch(4, TouchPhase::Began, {2, 2});  // a second finger while 3 is down
  step();
  ASSERT_EQ(input.touchCount(), 1u);
  EXPECT_EQ(input.touches()[0].id, 3);
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Stationary);
  script.touch(4, TouchPhase::Moved, {3, 3}).touch(3, TouchPhase::Ended, {1, 1});  // the ignored finger stays ignored
  step();
  ASSERT_EQ(input.touchCount(), 1u);
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);

  // A tap within one frame is seen begun, then ended.
  script.wait().touch(5, TouchPhase::Began, {7, 7}).touch(5, TouchPhase::Ended, {7, 7});
  step(2);
  ASSERT_EQ(input.touchCount(), 1u);
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
  step();
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
}

TEST_F(InputTest, UnknownAxisReadsZeroAndIsLoggedOnce) {
  EXPECT_FLOAT_EQ(input.axis("Throttle"), 0);
  EXPECT_FALSE(input.button("Throttle"));
  EXPECT_EQ(game.log().count("input axis 'Throttle' is not defined"), 1u);
}

TEST_F(InputTest, FrontendQueueFeedsTheNextFrame) {
  input.queue().push(InputEvent::keyDown("left"));
  EXPECT_FALSE(input.key("left"));  // not before the frame starts
  step();
  EXPECT_TRUE(input.keyDown("left"));
  EXPECT_FLOAT_EQ(input.axisRaw("Horizontal"), -1);
}

// Typing faster than the frames come: every press still counts, in order.
TEST_F(InputTest, TwoPressesOfAKeyInOneFrameAreTwoFramesOfDown) {
  for (const char* k : {"down", "down", "return"}) {
    input.queue().push(InputEvent::keyDown(k));
    input.queue().push(InputEvent::keyUp(k));
  }
  step();
  EXPECT_TRUE(input.keyDown("down"));
  EXPECT_FALSE(input.keyDown("return")) << "what came after the second press waits with it";
  step();
  EXPECT_TRUE(input.keyDown("down"));
  EXPECT_TRUE(input.keyDown("return"));
  step();
  EXPECT_FALSE(input.keyDown("down"));
  EXPECT_FALSE(input.anyKey());
}

TEST_F(InputTest, AControllerDrivesTheSameNamedAxesAndButtons) {
  // The left stick walks: past its dead zone, rescaled, with no smoothing; keys win while held.
  script.stick("pad left x", 0.6f).stick("pad left y", -1.0f);
  step();
  EXPECT_NEAR(input.axis("Horizontal"), 0.5f, 1e-5);  // (0.6 - 0.2) / 0.8
  EXPECT_FLOAT_EQ(input.axis("Vertical"), -1);
  script.stick("pad left x", 0.1f);  // inside the dead zone
  step();
  EXPECT_FLOAT_EQ(input.axis("Horizontal"), 0);
  script.keyDown("right").stick("pad left x", -1.0f);
  step();
  EXPECT_FLOAT_EQ(input.axisRaw("Horizontal"), 1);

  // The right stick looks: tilt x speed x seconds, as pointer pixels.
  script.stick("pad right x", 1.0f);
  step();
  EXPECT_NEAR(input.axis("Mouse X"), 600 * kFrame * 0.1f, 1e-4);

  // Pad buttons are keys with their own names, and answer to the usual buttons.
  script.keyDown("pad a");
  step();
  EXPECT_TRUE(input.buttonDown("Jump"));
  EXPECT_TRUE(input.buttonDown("Submit"));

  // Unplugged: its buttons come up and its sticks centre, so nothing stays held.
  script.add(InputEvent::padRemoved());
  step();
  EXPECT_TRUE(input.keyUp("pad a"));
  EXPECT_FALSE(input.button("Jump"));
  EXPECT_FLOAT_EQ(input.stick("pad left y"), 0);
  EXPECT_FLOAT_EQ(input.axis("Mouse X"), 0);
  EXPECT_TRUE(input.key("right"));  // the keyboard is not the controller
}

}  // namespace
}  // namespace cc
