// The third-person camera: behind and above its pivot in the open, in front
// of a wall that stands in the way (never through it), never nearer than its
// closest distance, blind to triggers and to the followed character's own
// colliders, looking the pivot's way tilted down.
#include "effects/third_person_camera.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "tests/engine/physics_scene.h"

namespace cc {
namespace {

struct Case {
  const char* what;
  void (*build)(Engine&);
  float distance;  // from the pivot along the offset; the offset's length in the open
};

// The pivot at (0, 1.6, 0) facing -z; the camera's wanted place 2 up and 6.5 back (+z).
const float kFull = glm::length(glm::vec2(2.0f, 6.5f));
const glm::vec3 kBack = glm::normalize(glm::vec3(0, 2.0f, 6.5f));

void openField(Engine& e) { testing::ground(e); }
// A wall across the way back, its near face at z = 3.
void wall(Engine& e) { testing::staticBox(e, "Muro", {0, 2, 3.5f}, {20, 8, 1}); }
// A wall just behind the character: the camera stops at its nearest.
void wallAtTheBack(Engine& e) { testing::staticBox(e, "Muro", {0, 2, 0.9f}, {20, 8, 1}); }
void triggerInTheWay(Engine& e) {
  Node& zone = testing::staticBox(e, "Zona", {0, 2, 3.5f}, {20, 8, 1});
  zone.get<Collider>()->isTrigger = true;
  zone.get<Collider>()->shapeChanged();
}
// A collider of the followed character itself on the way back, and the wall beyond it.
void ownBodyThenWall(Engine& e) {
  testing::staticBox(e, "Zaino", {0, 2, 1.5f}, {2, 2, 2}, "Giocatore");
  wall(e);
}

TEST(ThirdPersonCamera, StandsBehindThePivotAndInFrontOfWhatIsInTheWay) {
  const Case cases[] = {
      {"in the open: the whole offset", openField, kFull},
      {"a wall in the way: in front of it by the margin", wall, (3.0f / kBack.z) - 0.3f},
      {"a wall close behind: no nearer than its nearest", wallAtTheBack, 0.8f},
      {"a trigger does not count", triggerInTheWay, kFull},
      {"nor does the character's own collider, but the wall beyond it does", ownBodyThenWall, (3.0f / kBack.z) - 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TestGame game;
    Engine& e = game.engine();
    c.build(e);
    Node& pivot = e.createNode("Pivot");
    pivot.transform.position = {0, 1.6f, 0};
    Node& cam = e.createNode("Telecamera");
    auto& follow = cam.add<ThirdPersonCamera>();
    follow.pivot = pivot;
    game.frames(2);
    const glm::vec3 at = cam.worldPosition();
    const glm::vec3 expected = pivot.worldPosition() + kBack * c.distance;
    EXPECT_NEAR(glm::distance(at, expected), 0.0f, 1e-3f) << at.x << "," << at.y << "," << at.z;
    // Looking the pivot's way (-z), tilted down by its tilt.
    const glm::vec3 forward = cam.worldRotation() * glm::vec3(0, 0, -1);
    EXPECT_NEAR(glm::degrees(std::asin(forward.y)), -follow.tilt, 0.01f);
    EXPECT_NEAR(forward.x, 0.0f, 1e-5f);
  }
}

TEST(ThirdPersonCamera, FollowsTheTurnedPivotAndComesBackOnceTheWallIsGone) {
  testing::TestGame game;
  Engine& e = game.engine();
  Node& pivot = e.createNode("Pivot");
  pivot.transform.position = {0, 1.6f, 0};
  pivot.transform.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));  // faces -x: back is +x
  Node& muro = testing::staticBox(e, "Muro", {4.5f, 2, 0}, {1, 8, 20});                // near face at x = 4
  Node& cam = e.createNode("Telecamera");
  cam.add<ThirdPersonCamera>().pivot = pivot;
  game.frames(2);
  EXPECT_NEAR(cam.worldPosition().x, 4.0f - 0.3f * kBack.z, 1e-3f);
  // The ray from the pivot to the camera meets nothing: the camera is on this side of the wall.
  const glm::vec3 from = pivot.worldPosition(), to = cam.worldPosition();
  RayQuery q;
  q.maxDistance = glm::distance(from, to);
  EXPECT_FALSE(e.service<Physics>().rayCast({from, glm::normalize(to - from)}, q));
  muro.setActive(false);
  game.frames(1);
  EXPECT_NEAR(glm::distance(cam.worldPosition(), from + glm::vec3(kBack.z, kBack.y, 0) * kFull), 0.0f, 1e-3f);
}

// However far the pivot looks up or down, the camera stays above the
// character's knees, and a hill rising behind stops it before its slope: the
// way from the pivot to the camera is always clear.
TEST(ThirdPersonCamera, NeverSinksBelowTheKneesNorIntoAHill) {
  for (bool hill : {false, true}) {
    for (float pitch : {-60.0f, -30.0f, 0.0f, 30.0f, 60.0f}) {
      SCOPED_TRACE(std::string(hill ? "a hill behind, " : "open ground, ") + std::to_string(int(pitch)) + " degrees");
      testing::TestGame game;
      Engine& e = game.engine();
      testing::ground(e);
      if (hill) {  // a slope rising from z = 2 away from the character, 30 degrees steep
        Node& h = testing::staticBox(e, "Collina", {0, 0, 6}, {20, 2, 10});
        h.transform.rotation = glm::angleAxis(glm::radians(-30.0f), glm::vec3(1, 0, 0));
      }
      Node& agent = e.createNode("ECM_Agent");
      Node& pivot = e.createNode("Pivot", &agent);
      pivot.transform.position = {0, 1.6f, 0};
      pivot.transform.rotation = glm::angleAxis(glm::radians(pitch), glm::vec3(1, 0, 0));  // + looks up
      Node& cam = e.createNode("Telecamera");
      auto& follow = cam.add<ThirdPersonCamera>();
      follow.pivot = pivot;
      follow.feet = agent;
      game.frames(2);
      const glm::vec3 at = cam.worldPosition(), from = pivot.worldPosition();
      EXPECT_GE(at.y, follow.lowest - 1e-4f) << at.y;
      RayQuery q;
      q.maxDistance = glm::distance(from, at);
      EXPECT_FALSE(e.service<Physics>().rayCast({from, glm::normalize(at - from)}, q)) << at.y << ", " << at.z;
    }
  }
}

}  // namespace
}  // namespace cc
