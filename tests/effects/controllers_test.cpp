// The free camera, click-to-move and the pointer image.
#include <gtest/gtest.h>

#include "effects/camera_movement.h"
#include "effects/click_to_move_rts.h"
#include "effects/cursor_texture.h"
#include "engine/app/display.h"
#include "tests/effects/effects_scene.h"

namespace cc {
namespace {

using testing::TestGame;

// One frame of input: keys held and a pointer motion, with or without "Fire2".
struct Motion {
  const char* key;    // held key, or null
  glm::vec2 pointer;  // pointer motion in pixels (y down)
  bool fire2;
};

// Inversion switches copied onto CameraMovement. In the table below x and z turn the two key axes
// round, v the pointer's sideways motion and h its up and down motion.
struct Flags {
  bool x = false, z = false, v = false, h = false;
};

// Runs one motion in a game of its own and returns how far the rig moved in that single frame, so
// no key state or position carries over between rows.
glm::vec3 movedBy(const Flags& flags, const Motion& m) {
  TestGame game;
  Engine& e = game.engine();
  Node& rig = e.createNode("Telecamera");
  auto& camera = rig.add<CameraMovement>();
  camera.invertXAxis = flags.x;
  camera.invertZAxis = flags.z;
  camera.invertVAxis = flags.v;
  camera.invertHAxis = flags.h;
  game.frames(1);
  auto& in = e.service<Input>().script();
  // Parks the pointer and lets a frame pass, so that the next move reads as m.pointer alone and
  // not as a jump from wherever the pointer began.
  in.movePointer({500, 500});
  game.frames(1);
  const glm::vec3 before = rig.worldPosition();
  if (m.key) in.keyDown(m.key);
  if (m.fire2) in.buttonDown(1);
  in.movePointer(glm::vec2(500, 500) + m.pointer);
  game.frames(1, 0.5);  // long enough for a key axis to reach 1
  return rig.worldPosition() - before;
}

TEST(CameraMovement, EachFlagInvertsTheAxisItNames) {
  // Pointer axes are 0.1 per pixel; 10 pixels read 1 (Mouse Y: up is positive).
  const Flags plain, x{true, false, false, false}, z{false, true, false, false}, v{false, false, true, false},
      h{false, false, false, true};
  // Rows that set a flag belonging to another axis expect the plain result, which shows that the
  // flags do not leak into each other. For example, V inverted leaves both the "w" key and the
  // upward pointer motion as they were.
  struct Row {
    const char* what;
    Flags flags;
    Motion motion;
    glm::vec3 moved;  // right is +x, ahead is -z
  } rows[] = {
      {"keys right", plain, {"d", {}, false}, {0.3f, 0, 0}},
      {"keys right, X inverted", x, {"d", {}, false}, {-0.3f, 0, 0}},
      {"keys ahead", plain, {"w", {}, false}, {0, 0, -0.3f}},
      {"keys ahead, Z inverted", z, {"w", {}, false}, {0, 0, 0.3f}},
      {"keys ahead, V inverted", v, {"w", {}, false}, {0, 0, -0.3f}},
      {"pointer right without Fire2", plain, {nullptr, {10, 0}, false}, {0, 0, 0}},
      {"pointer right", plain, {nullptr, {10, 0}, true}, {1, 0, 0}},
      {"pointer right, V inverted", v, {nullptr, {10, 0}, true}, {-1, 0, 0}},
      {"pointer up, V inverted", v, {nullptr, {0, -10}, true}, {0, 0, -1}},
      {"pointer up", plain, {nullptr, {0, -10}, true}, {0, 0, -1}},
      {"pointer up, H inverted", h, {nullptr, {0, -10}, true}, {0, 0, 1}},
      {"pointer right, H inverted", h, {nullptr, {10, 0}, true}, {1, 0, 0}},
  };
  for (const Row& r : rows) {
    const glm::vec3 d = movedBy(r.flags, r.motion);
    EXPECT_NEAR(d.x, r.moved.x, 1e-4f) << r.what;
    EXPECT_NEAR(d.y, r.moved.y, 1e-4f) << r.what;
    EXPECT_NEAR(d.z, r.moved.z, 1e-4f) << r.what;
  }
}

TEST(CameraMovement, MovesInItsOwnTurnedFrame) {
  TestGame game;
  Engine& e = game.engine();
  Node& rig = e.createNode("Telecamera");
  rig.transform.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));  // faces -x
  rig.add<CameraMovement>();
  e.service<Input>().script().keyDown("w");
  game.frames(1, 0.5);
  // The same 0.3 as for an unturned rig, but along world -x: the quarter turn about y carries the
  // rig's -z onto -x, so the step must be applied in the rig's own axes.
  EXPECT_NEAR(rig.worldPosition().x, -0.3f, 1e-4f);
  EXPECT_NEAR(rig.worldPosition().z, 0.0f, 1e-4f);
}

// The member order matters: e refers to game, unit is made through e, and mover is added to unit.
// Initialisation follows declaration order, so moving one up would use a reference that is not yet
// bound.
struct Walker {
  TestGame game;
  Engine& e = game.engine();
  Node& unit = e.createNode("Unita");
  ClickToMoveRTS& mover = unit.add<ClickToMoveRTS>();
  Walker() {
    testing::downCamera(e);
    unit.transform.position = {2, 0, 3};
  }
};

TEST(ClickToMoveRTS, StaysPutBeforeTheFirstClick) {
  Walker w;
  w.game.seconds(2);
  EXPECT_EQ(w.unit.worldPosition(), glm::vec3(2, 0, 3));
  // smooth stays 0 until a click sets it to 1, so a unit that has had no order is not drawn
  // towards a default target.
  EXPECT_EQ(w.mover.smooth, 0);
}

TEST(ClickToMoveRTS, TurnsAndWalksToTheClickWithoutOvershooting) {
  Walker w;
  // The screen's middle is straight below the camera: the origin of the plane y = 0.
  w.e.service<Input>().script().movePointer(testing::screenMiddle(w.e)).buttonDown(0).wait().buttonUp(0);
  w.game.frames(1, 0.1);
  EXPECT_EQ(w.mover.smooth, 1);
  EXPECT_NEAR(glm::length(w.mover.targetPoint), 0.0f, 1e-3f);
  const glm::vec3 facing = w.unit.forward();
  // From (2, 0, 3) to the origin the direction is (-2, 0, -3) / sqrt(13), about (-0.55, 0, -0.83).
  // The unit faces it fully in the frame of the click, with no gradual turn.
  EXPECT_NEAR(facing.x, -2.0f / std::sqrt(13.0f), 1e-3f);
  EXPECT_NEAR(facing.z, -3.0f / std::sqrt(13.0f), 1e-3f);
  EXPECT_NEAR(glm::length(w.unit.worldPosition() - glm::vec3(2, 0, 3)), 0.6f, 1e-3f);  // 6 a second
  float last = glm::length(w.unit.worldPosition());
  // Twenty steps of up to 0.6 could cover 12 units with only about 3 left, so the unit has many
  // frames in which to run past or swing about the target. The distance must never grow again.
  for (int i = 0; i < 20; ++i) {
    w.game.frames(1, 0.1);
    const float now = glm::length(w.unit.worldPosition());
    EXPECT_LE(now, last + 1e-5f);
    last = now;
  }
  EXPECT_NEAR(glm::length(w.unit.worldPosition()), 0.0f, 1e-4f);
}

TEST(ClickToMoveRTS, EveryStepStaysOnTheWayAndTheLastStopsOnTheClick) {
  // The way is sqrt(13) = 3.61 long, to the origin (within rounding); steps
  // are 6 a second times the frame time.
  for (double dt : {1.0, 0.3, 0.1, 0.016}) {
    // At a frame time of 1.0 a full step would be 6, longer than the whole way, so the first step
    // must be cut short. At 0.016 a step is 0.096 and the walk takes dozens of frames.
    Walker w;
    const glm::vec3 start = w.unit.worldPosition();
    w.e.service<Input>().script().movePointer(testing::screenMiddle(w.e)).buttonDown(0).wait().buttonUp(0);
    int frames = 0;
    do {
      const glm::vec3 before = w.unit.worldPosition();
      w.game.frames(1, dt);
      ++frames;
      // The target is read after the frame has run, because the click is only taken up during the
      // first one.
      const glm::vec3 now = w.unit.worldPosition(), target = w.mover.targetPosition;
      ASSERT_LT(glm::length(target), 1e-4f) << dt;
      EXPECT_LE(glm::length(now - before), 6 * dt + 1e-4) << dt;
      // The dot product compares what is left of the way with the whole way; it turns negative
      // once the unit is beyond the target.
      EXPECT_GE(glm::dot(now - target, start - target), -1e-6f) << "past the click, frame time " << dt;
      // The cross product is zero while the unit is on the straight line from start to target and
      // grows with any sideways drift.
      EXPECT_NEAR(glm::length(glm::cross(now - target, start - target)), 0.0f, 1e-3f) << "off the way, " << dt;
    } while (w.unit.worldPosition() != w.mover.targetPosition && frames < 1000);
    // Equality is exact on purpose: the last step must land on the target itself. A unit that only
    // hovered near it would use up the 1000 frames and fail here.
    EXPECT_EQ(w.unit.worldPosition(), w.mover.targetPosition) << dt;
    // At 0.1 s, 3.606 / 0.6 is just over 6, which rounds up to 7 steps, and the one spare frame
    // makes the limit 8.
    EXPECT_LE(frames, int(std::ceil(std::sqrt(13.0) / (6 * dt))) + 1) << dt;
  }
}

// Members depend on the ones above them, as in Walker. The three pictures are single pixels told
// apart by name, and the ground gives the pointer something untagged to rest on.
struct Pointer {
  TestGame game;
  Engine& e = game.engine();
  CursorTexture& cursor = e.createNode("Puntatore").add<CursorTexture>();
  Picture plain = std::make_shared<PictureData>(PictureData{"plain", 1, 1, {255, 255, 255, 255}});
  Picture attack = std::make_shared<PictureData>(PictureData{"attack", 1, 1, {255, 0, 0, 255}});
  Picture select = std::make_shared<PictureData>(PictureData{"select", 1, 1, {0, 255, 0, 255}});
  Pointer() {
    testing::downCamera(e);
    testing::groundPlane(e);
    cursor.cursorTexture = plain;
    cursor.attackTexture = attack;
    cursor.selectTexture = select;
    cursor.hotSpot = {3, 4};
  }
  const Picture& image() { return e.service<Display>().pointerImage().picture; }
};

// The rows fix the priority: an object tagged "OutlineHover" under the pointer wins over both
// buttons, and Fire1 wins over Fire2 when both are held.
TEST(CursorTexture, TheImageFollowsTheButtonsAndWhatLiesBelow) {
  struct Row {
    const char* what;
    bool outline, fire1, fire2;
    const char* image;
  } rows[] = {
      {"nothing held", false, false, false, "plain"},
      {"Fire1 held", false, true, false, "select"},
      {"Fire2 held", false, false, true, "attack"},
      {"both held", false, true, true, "select"},
      {"over an outline", true, false, false, "attack"},
      {"over an outline, Fire1 held", true, true, false, "attack"},
      {"over an outline, Fire2 held", true, false, true, "attack"},
      {"over an outline, both held", true, true, true, "attack"},
  };
  for (const Row& r : rows) {
    Pointer p;
    // The box stands at the middle of the screen, exactly where the pointer is moved next.
    if (r.outline) testing::boxAt(p.e, "Nemico", {0, 1, 0}, {2, 2, 2}, "OutlineHover");
    auto& in = p.e.service<Input>().script();
    in.movePointer(testing::screenMiddle(p.e));
    if (r.fire1) in.buttonDown(0);
    if (r.fire2) in.buttonDown(1);
    p.game.frames(3);
    ASSERT_TRUE(p.image()) << r.what;
    EXPECT_EQ(p.image()->name, r.image) << r.what;
    EXPECT_EQ(p.e.service<Display>().pointerImage().hotSpot, glm::vec2(3, 4));
  }
}

TEST(CursorTexture, ReleasingAButtonGivesThePlainImageBackAndResettingItChangesNothing) {
  Pointer p;
  auto& in = p.e.service<Input>().script();
  in.movePointer(testing::screenMiddle(p.e)).buttonDown(0).wait(2).buttonUp(0);
  p.game.frames(2);
  EXPECT_EQ(p.image()->name, "select");
  // Taken while "select" is showing, so the release must add exactly one to the version. Setting
  // an unchanged image must add nothing, or the count would rise with each of the five idle
  // frames.
  const uint64_t version = p.e.service<Display>().pointerImageVersion();
  p.game.frames(1);
  EXPECT_EQ(p.image()->name, "plain");
  EXPECT_EQ(p.e.service<Display>().pointerImageVersion(), version + 1);
  p.game.frames(5);  // set again every frame, the same image
  EXPECT_EQ(p.e.service<Display>().pointerImageVersion(), version + 1);
  // The mode is changed while the picture stays the same, so the component must pass on its
  // current mode in the next frame too; 1 arrives as ForceSoftware.
  p.cursor.cursorMode = 1;
  p.game.frames(1);
  EXPECT_EQ(p.e.service<Display>().pointerImage().mode, PointerMode::ForceSoftware);
}

}  // namespace
}  // namespace cc
