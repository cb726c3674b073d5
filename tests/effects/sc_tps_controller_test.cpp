// The walking character: jumping while the button is held, leaving a ledge,
// the pitch limit and a character that may not move.
#include "effects/sc_tps_controller.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "tests/engine/physics_scene.h"

namespace cc {
namespace {

struct Walker : ::testing::Test {
  testing::TestGame game;
  Engine& e = game.engine();
  Input& input = e.service<Input>();
  Node& body = e.createNode("Corpo");
  Node& pivot = e.createNode("Pivot", &body);
  SC_TPSController* walker = nullptr;

  // The character standing at `at` on what the test built.
  void make(glm::vec3 at, int settle = 30) {
    body.transform.position = at;
    auto& mover = body.add<CapsuleMover>();
    mover.radius = 0.4f;
    mover.height = 1.8f;
    mover.center = {0, 0.9f, 0};
    walker = &body.add<SC_TPSController>();
    walker->playerCameraParent = pivot;
    game.frames(settle);  // settles on the ground
  }
  void press(const char* key) { input.queue().push(InputEvent::keyDown(key)); }
  void release(const char* key) { input.queue().push(InputEvent::keyUp(key)); }
  void pointer(glm::vec2 motion) { input.queue().push(InputEvent::pointerMove({0, 0}, motion)); }
  bool grounded() const { return walker->characterController->grounded(); }
  glm::vec3 at() const { return body.transform.position; }
};

TEST_F(Walker, HoldingJumpJumpsAgainOnEveryLanding) {
  testing::ground(e);
  make({0, 0.05f, 0});
  ASSERT_TRUE(grounded());
  press("space");
  int takeoffs = 0;
  bool wasGrounded = true;
  float highest = 0;
  for (int i = 0; i < 60 * 3; ++i) {  // a jump of 8 under 20 lasts 0.8 s
    game.frames(1);
    if (wasGrounded && !grounded()) ++takeoffs;
    wasGrounded = grounded();
    highest = std::max(highest, at().y);
  }
  EXPECT_GE(takeoffs, 3);
  EXPECT_NEAR(highest, 8.0f * 8.0f / (2 * 20.0f), 0.3f);  // v² / 2g
  // Let go: it lands and stays.
  release("space");
  game.frames(60);
  EXPECT_TRUE(grounded());
  const float y = at().y;
  game.frames(30);
  EXPECT_NEAR(at().y, y, 1e-3f);
}

TEST_F(Walker, OffALedgeItKeepsItsSpeedAndFallsFasterWhateverTheKeysSay) {
  testing::ground(e);
  testing::staticBox(e, "Terrazza", {0, 2.5f, 0}, {6, 5, 6});  // top at 5, edge at z = -3
  make({0, 5.05f, 0});
  ASSERT_TRUE(grounded());
  press("w");
  ASSERT_TRUE(game.until([&] { return !grounded(); }, 120));
  const glm::vec3 leaving = walker->moveDirection;
  EXPECT_NEAR(leaving.z, -7.5f, 0.5f);  // forward is -z at yaw 0
  // In the air the keys do nothing: back, sideways, none.
  release("w");
  press("s");
  press("d");
  float lastFall = walker->moveDirection.y;
  for (int i = 0; i < 20 && !grounded(); ++i) {
    game.frames(1);
    if (grounded()) break;
    EXPECT_FLOAT_EQ(walker->moveDirection.x, leaving.x);
    EXPECT_FLOAT_EQ(walker->moveDirection.z, leaving.z);
    EXPECT_LT(walker->moveDirection.y, lastFall);
    lastFall = walker->moveDirection.y;
  }
  EXPECT_LT(at().z, -3.0f);
  EXPECT_LT(at().y, 5.0f);
}

TEST_F(Walker, PitchStopsAtItsLimitBothWaysAndYawFollowsThePointer) {
  testing::ground(e);
  make({0, 0.05f, 0});
  const AxisSettings* my = input.axisSettings("Mouse Y");
  ASSERT_NE(my, nullptr);
  for (float push : {5000.0f, -5000.0f}) {
    for (int i = 0; i < 5; ++i) {
      pointer({0, push});
      game.frames(1);
    }
    EXPECT_FLOAT_EQ(std::abs(walker->rotation.x), 60.0f) << push;
    const glm::vec3 f = pivot.transform.rotation * glm::vec3(0, 0, -1);
    EXPECT_NEAR(std::abs(glm::degrees(std::asin(f.y))), 60.0f, 0.01f);
  }
  // A turn of the pointer to the right turns the body clockwise seen from above.
  const float before = walker->rotation.y;
  pointer({20, 0});
  game.frames(1);
  EXPECT_GT(walker->rotation.y, before);
  EXPECT_NEAR(SC_TPSController::yawOf(body), walker->rotation.y, 0.01f);
}

TEST_F(Walker, ACharacterThatMayNotMoveStillFallsAndDrifts) {
  testing::ground(e);
  make({0, 3, 0}, 0);
  walker->canMove = false;
  walker->moveDirection = {2, 0, 0};  // a speed it already had
  press("w");
  press("space");
  pointer({300, 300});
  game.frames(1);
  EXPECT_EQ(walker->rotation, glm::vec2(0.0f));
  EXPECT_LT(at().y, 3.0f);
  ASSERT_TRUE(game.until([&] { return grounded(); }, 240));
  game.frames(60);
  EXPECT_GT(at().x, 0.5f);  // the old speed, until the ground stops it
  EXPECT_NEAR(at().z, 0.0f, 1e-3f);
  EXPECT_LT(at().y, 0.1f);  // no jump
  EXPECT_EQ(walker->rotation, glm::vec2(0.0f));
}

}  // namespace
}  // namespace cc
