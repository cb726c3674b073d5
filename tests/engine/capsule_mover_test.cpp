// The capsule mover: falling, landing, jumping, sliding along walls, steps
// and slopes, with ground contact from each move's contacts.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "tests/engine/physics_scene.h"

namespace cc {
namespace {

using testing::ground;
using testing::staticBox;

struct Mover : ::testing::Test {
  testing::TestGame game;
  Engine& e = game.engine();
  Node& player = e.createNode("Player");
  CapsuleMover* mover = nullptr;
  glm::vec3 velocity{0.0f};
  static constexpr float kGravity = 20, kDt = 1.0f / 60;

  void make(glm::vec3 at) {
    player.transform.position = at;
    mover = &player.add<CapsuleMover>();
  }
  // One frame of a walking controller: walk on the ground, fall in the air.
  void walk(glm::vec3 horizontal, bool jump = false, float jumpSpeed = 8) {
    if (mover->grounded()) {
      velocity = horizontal;
      if (jump) velocity.y = jumpSpeed;
    }
    velocity.y -= kGravity * kDt;
    mover->move(velocity * kDt);
    if (mover->grounded() && velocity.y < 0) velocity.y = -kGravity * kDt;
    game.frames(1);
  }
  glm::vec3 at() const { return player.transform.position; }
};

TEST_F(Mover, FallsAndLandsOnTheGround) {
  ground(e);
  make({0, 3, 0});
  EXPECT_FALSE(mover->grounded());
  for (int i = 0; i < 60; ++i) walk({});
  EXPECT_TRUE(mover->grounded());
  EXPECT_NEAR(at().y, 0, mover->skinWidth + 1e-3f);
  EXPECT_GT(at().y, mover->skinWidth / 2) << "it keeps its skin off the ground";
  EXPECT_NEAR(mover->groundNormal().y, 1, 1e-4f);
  // Standing still it stays grounded frame after frame.
  for (int i = 0; i < 30; ++i) {
    walk({});
    EXPECT_TRUE(mover->grounded());
  }
}

TEST_F(Mover, IsNotGroundedAtTheTopOfAJump) {
  ground(e);
  make({0, 0.02f, 0});
  for (int i = 0; i < 5; ++i) walk({});
  ASSERT_TRUE(mover->grounded());
  walk({}, true);
  EXPECT_FALSE(mover->grounded());
  // Up and down again: never grounded in the air, above all not where it stops rising.
  float top = 0;
  int frames = 0;
  while (!mover->grounded() && frames < 120) {
    float before = velocity.y;
    walk({});
    top = std::max(top, at().y);
    if (before > 0 && velocity.y <= 0) EXPECT_FALSE(mover->grounded()) << "at the top";
    ++frames;
  }
  EXPECT_TRUE(mover->grounded());
  EXPECT_NEAR(top, 8.0f * 8.0f / (2 * kGravity), 0.15f);
  EXPECT_GT(frames, 40);
}

TEST_F(Mover, SlidesAlongAWall) {
  ground(e);
  staticBox(e, "Wall", {0, 2, -2}, {20, 4, 1});  // its face at z = -1.5
  make({0, 0.02f, 0});
  for (int i = 0; i < 60; ++i) walk(glm::vec3(3, 0, -3));
  // Stopped by the wall in z, kept going in x.
  EXPECT_NEAR(at().z, -1.5f + mover->radius, 0.05f);
  EXPECT_GT(at().x, 2.5f);
  EXPECT_TRUE(mover->contacts() & CapsuleMover::Sides);
  EXPECT_TRUE(mover->grounded());
}

TEST_F(Mover, ClimbsAStepLowerThanItsStepHeightAndNotAHigherOne) {
  struct Case {
    float step;
    bool climbs;
  } cases[] = {{0.2f, true}, {0.45f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    testing::TestGame g;
    Engine& en = g.engine();
    ground(en);
    staticBox(en, "Step", {0, c.step / 2, -12}, {10, c.step, 20});  // front face at z = -2
    Node& p = en.createNode("Player");
    auto& m = p.add<CapsuleMover>();
    m.stepHeight = 0.3f;
    glm::vec3 v{0.0f};
    for (int i = 0; i < 120; ++i) {
      if (m.grounded()) v = {0, 0, -4};
      v.y -= kGravity * kDt;
      m.move(v * kDt);
      if (m.grounded()) v.y = -kGravity * kDt;
      g.frames(1);
    }
    if (c.climbs) {
      EXPECT_LT(p.transform.position.z, -3);
      EXPECT_NEAR(p.transform.position.y, c.step, m.skinWidth + 0.01f);
    } else {
      EXPECT_NEAR(p.transform.position.z, -2 + m.radius, 0.05f);
      EXPECT_NEAR(p.transform.position.y, 0, m.skinWidth + 0.01f);
    }
    EXPECT_TRUE(m.grounded());
  }
}

// Steps are climbed walking, not in the air: falling past a ledge's face, it
// slides down the face instead of stepping up onto the ledge.
TEST_F(Mover, DoesNotStepUpWhileAirborne) {
  staticBox(e, "Ledge", {0, 0.6f, -12}, {10, 1.2f, 20});  // top at 1.2, front face at z = -2
  make({0, 1.0f, -1.45f});                                // in the air, its front near the face
  ASSERT_FALSE(mover->grounded());
  mover->move({0, -0.01f, -0.3f});
  EXPECT_FALSE(mover->grounded());
  EXPECT_LT(at().y, 1.0f);
  EXPECT_GT(at().z, -1.65f);  // stopped at the face (its rounded bottom reaches a little over the edge)
}

TEST_F(Mover, WalksUpGentleSlopesAndNotSteepOnes) {
  struct Case {
    float degrees;
    bool climbs;
  } cases[] = {{20, true}, {60, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    testing::TestGame g;
    Engine& en = g.engine();
    ground(en);
    // A long ramp rising towards -z from z = -1.
    float a = glm::radians(c.degrees);
    Node& ramp = en.createNode("Ramp");
    ramp.transform.rotation = glm::angleAxis(a, glm::vec3(1, 0, 0));
    ramp.transform.position = glm::vec3(0, 0, -1) + ramp.transform.rotation * glm::vec3(0, -0.5f, -10);
    ramp.add<Collider>(Collider::box({10, 1, 20}));
    Node& p = en.createNode("Player");
    auto& m = p.add<CapsuleMover>();
    glm::vec3 v{0.0f};
    for (int i = 0; i < 120; ++i) {
      if (m.grounded()) v = {0, 0, -4};
      v.y -= kGravity * kDt;
      m.move(v * kDt);
      if (m.grounded()) v.y = -kGravity * kDt;
      g.frames(1);
    }
    if (c.climbs)
      EXPECT_GT(p.transform.position.y, 1.5f);
    else
      EXPECT_LT(p.transform.position.y, 0.5f);
  }
}

TEST_F(Mover, WalkingOffALedgeKeepsTheSpeedAndFalls) {
  staticBox(e, "Ledge", {0, -0.5f, 0}, {4, 1, 4});  // top at 0, edge at x = 2
  make({0, 0.02f, 0});
  for (int i = 0; i < 5; ++i) walk({});
  ASSERT_TRUE(mover->grounded());
  int airborne = 0;
  for (int i = 0; i < 60; ++i) {
    walk({5, 0, 0});
    if (!mover->grounded()) ++airborne;
  }
  EXPECT_GT(airborne, 30);
  EXPECT_NEAR(at().x, 5.0f, 0.05f);  // the walking speed kept in the air
  EXPECT_LT(at().y, -3.0f);
}

TEST_F(Mover, IsPushedOutOfWhatItWasPlacedIn) {
  ground(e);
  make({0, -0.4f, 0});  // half sunk into the ground
  walk({});
  EXPECT_GE(at().y, -1e-3f);
  EXPECT_TRUE(mover->grounded());
}

}  // namespace
}  // namespace cc
