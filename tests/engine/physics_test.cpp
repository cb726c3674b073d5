// The physics world: ray casts, triggers, collisions, falling bodies, bodies
// of inactive and destroyed nodes, the fixed step and repeatable runs.
#include <gtest/gtest.h>

#include <cstring>
#include <glm/gtc/quaternion.hpp>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/ui/ui.h"
#include "tests/engine/physics_scene.h"

namespace cc {
namespace {

using testing::dynamicBox;
using testing::EventRecorder;
using testing::ground;
using testing::staticBox;

struct PhysicsWorld : ::testing::Test {
  testing::TestGame game;
  Engine& e = game.engine();
  Physics& physics = e.service<Physics>();
};

TEST_F(PhysicsWorld, RayCasts) {
  ground(e);
  staticBox(e, "Near", {0, 1, -5}, {2, 2, 2}, "Wall");
  staticBox(e, "Far", {0, 1, -15}, {2, 2, 2}, "Target");
  Node& trigger = staticBox(e, "Trigger", {0, 1, -2}, {1, 1, 1});
  trigger.get<Collider>()->isTrigger = true;
  trigger.get<Collider>()->shapeChanged();
  staticBox(e, "Distant", {30000, 0, 0}, {10, 10, 10});
  Node& ball = e.createNode("Ball");
  ball.transform.position = {5, 1, 0};
  ball.add<Collider>(Collider::sphere(0.5f));

  struct Case {
    const char* what;
    Ray ray;
    RayQuery query;
    const char* hit;  // null: a miss
    float distance;
    glm::vec3 normal;
  } cases[] = {
      {"nearest of several", {{0, 1, 0}, {0, 0, -1}}, {}, "Near", 4, {0, 0, 1}},
      {"triggers included when asked", {{0, 1, 0}, {0, 0, -1}}, {.includeTriggers = true}, "Trigger", 1.5f, {0, 0, 1}},
      {"only the tag asked for", {{0, 1, 0}, {0, 0, -1}}, {.tag = "Target"}, "Far", 14, {0, 0, 1}},
      {"a tag nobody has", {{0, 1, 0}, {0, 0, -1}}, {.tag = "Nessuno"}, nullptr, 0, {}},
      {"short of the first", {{0, 1, 0}, {0, 0, -1}}, {.maxDistance = 3.9f}, nullptr, 0, {}},
      {"just reaching it", {{0, 1, 0}, {0, 0, -1}}, {.maxDistance = 4.1f}, "Near", 4, {0, 0, 1}},
      {"the ground from above", {{3, 4, 3}, {0, -1, 0}}, {}, "Ground", 4, {0, 1, 0}},
      {"the ground beyond the limit", {{3, 4, 3}, {0, -1, 0}}, {.maxDistance = 3.9f}, nullptr, 0, {}},
      {"past everything", {{0, 1, 0}, {0, 0, 1}}, {}, nullptr, 0, {}},
      {"the ground from below is not met", {{3, -1, 3}, {0, 1, 0}}, {}, nullptr, 0, {}},
      {"a sphere, slanted", {{0, 1, 0}, {1, 0, 0}}, {}, "Ball", 4.5f, {-1, 0, 0}},
      {"no limit reaches far", {{29000, 0, 0}, {1, 0, 0}}, {}, "Distant", 995, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto hit = physics.rayCast(c.ray, c.query);
    ASSERT_EQ(hit.has_value(), c.hit != nullptr);
    if (!hit) continue;
    EXPECT_EQ(hit->collider->node().name(), c.hit);
    EXPECT_NEAR(hit->distance, c.distance, 2e-3f);
    EXPECT_NEAR(glm::length(hit->point - c.ray.at(c.distance)), 0, 2e-3f);
    EXPECT_NEAR(glm::dot(hit->normal, c.normal), 1, 1e-3f);
  }
  // Every hit along the ray, nearest first.
  auto all = physics.rayCastAll({{0, 1, 0}, {0, 0, -1}}, {.includeTriggers = true});
  std::vector<std::string> names;
  for (auto& h : all) names.push_back(h.collider->node().name());
  EXPECT_EQ(names, (std::vector<std::string>{"Trigger", "Near", "Far"}));
}

TEST_F(PhysicsWorld, AMovedStaticColliderIsMetWhereItNowIs) {
  Node& box = staticBox(e, "Box", {0, 0, -5}, {1, 1, 1});
  box.transform.position = {0, 0, 5};
  EXPECT_FALSE(physics.rayCast({{0, 0, 0}, {0, 0, -1}}));
  auto hit = physics.rayCast({{0, 0, 0}, {0, 0, 1}});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
}

// A closed mesh is crossed by two of its triangles, and its sides are two triangles
// each: every hit list names the body once, where the ray enters it.
TEST_F(PhysicsWorld, ARayThroughAMeshMeetsItOnce) {
  Node& mesh = e.createNode("Mesh");
  mesh.transform.position = {0, 0, -5};
  mesh.add<Collider>(Collider::triangles(meshes::box({2, 2, 2})));
  staticBox(e, "Behind", {0, 0, -10}, {1, 1, 1});
  for (glm::vec3 from : {glm::vec3(0, 0, 0), glm::vec3(0.3f, 0.3f, 0)}) {  // through the faces' diagonals too
    auto all = physics.rayCastAll({from, {0, 0, -1}});
    std::vector<std::string> names;
    for (auto& h : all) names.push_back(h.collider->node().name());
    EXPECT_EQ(names, (std::vector<std::string>{"Mesh", "Behind"}));
    ASSERT_FALSE(all.empty());
    EXPECT_NEAR(all[0].distance, 4, 1e-3f);
  }
}

// A static collider under a parent goes where the parent takes it.
TEST_F(PhysicsWorld, MovingAStaticBodysParentMovesItsCollider) {
  Node& parent = e.createNode("Parent");
  Node& box = staticBox(e, "Box", {0, 0, -5}, {1, 1, 1});
  box.setParent(&parent);
  ASSERT_TRUE(physics.rayCast({{0, 0, 0}, {0, 0, -1}}));
  parent.transform.position = {10, 0, 0};
  EXPECT_FALSE(physics.rayCast({{0, 0, 0}, {0, 0, -1}}));
  auto hit = physics.rayCast({{10, 0, 0}, {0, 0, -1}});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  game.frames(2);  // and through the steps as well
  EXPECT_TRUE(physics.rayCast({{10, 0, 0}, {0, 0, -1}}));
}

// Each body of a contact gets the normal pointing from the other towards itself.
TEST_F(PhysicsWorld, EachBodyOfAContactGetsTheNormalTowardsItself) {
  struct Normals : Component, PhysicsListener {
    std::vector<glm::vec3> got;
    void onCollisionBegan(const Collision& c) override { got.push_back(c.normal); }
  };
  Node& table = staticBox(e, "Table", {0, 0, 0}, {4, 1, 4});
  auto& onTable = table.add<Normals>();
  Node& cube = dynamicBox(e, "Cube", {0, 3, 0});
  auto& onCube = cube.add<Normals>();
  game.seconds(2);
  ASSERT_EQ(onTable.got.size(), 1u);
  ASSERT_EQ(onCube.got.size(), 1u);
  EXPECT_NEAR(onCube.got[0].y, 1, 1e-3f);  // the table pushes the cube up
  EXPECT_NEAR(onTable.got[0].y, -1, 1e-3f);
}

TEST_F(PhysicsWorld, ADynamicBodyFallsUnderGravityAndLandsOnAStaticBox) {
  staticBox(e, "Table", {0, 0, 0}, {4, 1, 4});
  Node& cube = dynamicBox(e, "Cube", {0, 5, 0});
  game.frames(6);  // 0.1 s: five steps of free fall
  float fallen = 5 - cube.transform.position.y;
  EXPECT_NEAR(fallen, 0.5f * 9.81f * 0.1f * 0.1f, 0.02f);
  EXPECT_LT(cube.get<RigidBody>()->velocity().y, -0.8f);
  game.seconds(3);
  EXPECT_NEAR(cube.transform.position.y, 1.0f, 0.02f);  // table top 0.5 + half the cube
  EXPECT_NEAR(cube.get<RigidBody>()->velocity().y, 0, 0.05f);
}

TEST_F(PhysicsWorld, OneWorldStepForEveryEnginePhysicsStep) {
  dynamicBox(e, "Cube", {0, 5, 0});
  game.frames(60);
  EXPECT_EQ(physics.steps(), e.time().physicsStepCount());
  e.time().setScale(0);
  game.frames(10);
  EXPECT_EQ(physics.steps(), e.time().physicsStepCount());
}

TEST_F(PhysicsWorld, VelocitySetBeforeTheBodyEntersIsKept) {
  Node& n = e.createNode("Cube");
  n.transform.position = {0, 10, 0};
  auto& body = n.add<RigidBody>();
  body.useGravity = false;
  body.setVelocity({3, 0, 0});
  n.add<Collider>(Collider::box({1, 1, 1}));
  game.frames(60);  // one second
  EXPECT_NEAR(n.transform.position.x, 3.0f, 0.05f);
  EXPECT_NEAR(n.transform.position.y, 10.0f, 1e-4f);
}

TEST_F(PhysicsWorld, CollisionBeganOncePerContactStart) {
  Node& table = staticBox(e, "Table", {0, 0, 0}, {4, 1, 4});
  auto& onTable = table.add<EventRecorder>();
  Node& cube = dynamicBox(e, "Cube", {0, 3, 0});
  auto& onCube = cube.add<EventRecorder>();
  game.seconds(3);  // falls, lands, rests
  EXPECT_EQ(onCube.count("began Table"), 1u);
  EXPECT_EQ(onTable.count("began Cube"), 1u);
  EXPECT_EQ(onCube.count("ended Table"), 0u);
  cube.get<RigidBody>()->setVelocity({0, 6, 0});  // thrown up: it leaves, then lands again
  game.seconds(3);
  EXPECT_EQ(onCube.count("ended Table"), 1u);
  EXPECT_EQ(onCube.count("began Table"), 2u);
  EXPECT_EQ(onTable.count("began Cube"), 2u);
}

// After a body leaves the world, the contacts still held by others end with their events.
TEST_F(PhysicsWorld, AContactEndsWithItsEventAfterAnotherBodyLeft) {
  staticBox(e, "Table", {0, 0, 0}, {8, 1, 4});
  Node& stays = dynamicBox(e, "Stays", {-2, 1.5f, 0});
  auto& onStays = stays.add<EventRecorder>();
  Node& leaves = dynamicBox(e, "Leaves", {2, 1.5f, 0});
  game.seconds(2);  // both rest on the table
  ASSERT_EQ(onStays.count("began Table"), 1u);
  stays.get<RigidBody>()->setVelocity({0, 6, 0});
  game.frames(1, 0.02);  // one step: still touching as it starts to rise
  ASSERT_EQ(onStays.count("ended Table"), 0u);
  leaves.setActive(false);  // the step after, in which the other leaves the table
  game.frames(1, 0.02);
  EXPECT_EQ(onStays.count("ended Table"), 1u);
}

TEST_F(PhysicsWorld, ATriggerReportsOneEnterPerEntryAndOneExit) {
  Node& zone = staticBox(e, "Zone", {0, 1, 0}, {2, 2, 2});
  zone.get<Collider>()->isTrigger = true;
  zone.get<Collider>()->shapeChanged();
  auto& onZone = zone.add<EventRecorder>();
  ground(e);
  Node& player = e.createNode("Player");
  player.tag = "Giocatore";
  player.transform.position = {-5, 0, 0};
  auto& mover = player.add<CapsuleMover>();
  auto& onPlayer = player.add<EventRecorder>();
  // Walk through the zone and out the other side, then back in.
  for (int i = 0; i < 120; ++i) {
    mover.move({10.0f / 120, -0.01f, 0});
    game.frames(1);
  }
  EXPECT_EQ(onZone.events, (std::vector<std::string>{"enter Player", "exit Player"}));
  EXPECT_EQ(onPlayer.events, (std::vector<std::string>{"enter Zone", "exit Zone"}));
  for (int i = 0; i < 60; ++i) {
    mover.move({-5.0f / 60, -0.01f, 0});
    game.frames(1);
  }
  EXPECT_EQ(onZone.count("enter Player"), 2u);
  EXPECT_EQ(onZone.count("exit Player"), 1u);
  // A trigger does not stop what passes: the walker went through it.
  EXPECT_NEAR(player.transform.position.x, 0, 0.01f);
}

// A trigger moved onto a mover that stands still is entered all the same.
TEST_F(PhysicsWorld, ATriggerMovedOntoAStandingMoverReportsItsEnter) {
  ground(e);
  Node& player = e.createNode("Player");
  player.add<CapsuleMover>();
  Node& zone = staticBox(e, "Zone", {10, 1, 0}, {2, 2, 2});
  zone.get<Collider>()->isTrigger = true;
  zone.get<Collider>()->shapeChanged();
  auto& onZone = zone.add<EventRecorder>();
  auto& onPlayer = player.add<EventRecorder>();
  game.frames(5);
  EXPECT_TRUE(onZone.events.empty());
  zone.transform.position = {0, 1, 0};
  game.frames(5);
  EXPECT_EQ(onZone.events, (std::vector<std::string>{"enter Player"}));
  EXPECT_EQ(onPlayer.events, (std::vector<std::string>{"enter Zone"}));
}

TEST_F(PhysicsWorld, ABodyFallingThroughATriggerIsNotStopped) {
  Node& zone = staticBox(e, "Zone", {0, 0, 0}, {4, 1, 4});
  zone.get<Collider>()->isTrigger = true;
  zone.get<Collider>()->shapeChanged();
  auto& onZone = zone.add<EventRecorder>();
  Node& cube = dynamicBox(e, "Cube", {0, 3, 0});
  game.seconds(1.5);
  EXPECT_LT(cube.transform.position.y, -3);
  EXPECT_EQ(onZone.events, (std::vector<std::string>{"enter Cube", "exit Cube"}));
}

TEST_F(PhysicsWorld, ADeactivatedNodesBodyIsNotHitAndDoesNotCollideUntilItComesBack) {
  Node& table = staticBox(e, "Table", {0, 0, 0}, {4, 1, 4});
  table.setActive(false);
  Ray down{{0, 5, 0}, {0, -1, 0}};
  EXPECT_FALSE(physics.rayCast(down));
  Node& cube = dynamicBox(e, "Cube", {0, 3, 0});
  game.seconds(1);
  EXPECT_LT(cube.transform.position.y, -1);  // fell through where the table was
  table.setActive(true);
  ASSERT_TRUE(physics.rayCast(down));
  EXPECT_EQ(physics.rayCast(down)->collider->node().name(), "Table");
  cube.transform.position = {0, 3, 0};
  cube.get<RigidBody>()->setVelocity({0, 0, 0});
  game.seconds(2);
  EXPECT_NEAR(cube.transform.position.y, 1.0f, 0.02f);
  // A body that sleeps through a deactivation wakes where it was, with the motion it had.
  cube.setActive(false);
  game.frames(10);
  EXPECT_NEAR(cube.transform.position.y, 1.0f, 0.02f);
  cube.setActive(true);
  game.frames(10);
  EXPECT_NEAR(cube.transform.position.y, 1.0f, 0.02f);
}

TEST_F(PhysicsWorld, ADestroyedNodesBodyGoesAtOnce) {
  Node& box = staticBox(e, "Box", {0, 0, -5}, {1, 1, 1});
  Ref<Collider> c = box.get<Collider>();
  e.destroy(box);
  e.frame();  // destroyed at the end of this frame
  EXPECT_FALSE(c);
  EXPECT_FALSE(physics.rayCast({{0, 0, 0}, {0, 0, -1}}));
  game.frames(3);  // and steps after it do not touch it
}

TEST_F(PhysicsWorld, AListenerThatDestroysWhatItTouchesStopsFurtherEvents) {
  struct Eater : Component, PhysicsListener {
    int eaten = 0;
    void onCollisionBegan(const Collision& c) override {
      ++eaten;
      engine().destroy(c.collider->node());
    }
  };
  Node& table = staticBox(e, "Table", {0, 0, 0}, {10, 1, 10});
  auto& eater = table.add<Eater>();
  for (int i = 0; i < 5; ++i) dynamicBox(e, "Cube" + std::to_string(i), {float(i) * 1.5f - 3, 2, 0});
  game.seconds(1);
  EXPECT_EQ(eater.eaten, 5);
  EXPECT_EQ(e.find("Cube0"), nullptr);
}

TEST_F(PhysicsWorld, ThePointerOverAColliderThroughTheMainCamera) {
  e.service<UIScreen>().size = {800, 600};
  Node& cam = e.createNode("Camera");
  cam.transform.position = {0, 0, 10};
  cam.add<Camera>();
  Node& box = staticBox(e, "Box", {0, 0, 0}, {2, 2, 2});
  auto& rec = box.add<EventRecorder>();
  Input& input = e.service<Input>();
  auto pointAt = [&](glm::vec2 p) {
    input.queue().push(InputEvent::pointerMove(p, {0, 0}));
    game.frames(1);
  };
  pointAt({10, 10});
  EXPECT_TRUE(rec.events.empty());
  pointAt({400, 300});
  pointAt({401, 301});
  pointAt({10, 10});
  EXPECT_EQ(rec.events,
            (std::vector<std::string>{"pointer entered", "pointer over", "pointer over", "pointer exited"}));
}

// Bodies whose nodes hang under another body's node fall as the same bodies
// at the top of the tree do.
TEST(PhysicsNesting, BodiesUnderAFallingBodyFallAsBodiesAtTheTopDo) {
  auto run = [](bool nested) {
    testing::TestGame game;
    Engine& e = game.engine();
    Node& parent = e.createNode("Parent");
    parent.transform.position = {0, 20, 0};
    std::vector<Node*> nodes;
    auto child = [&](const char* name, glm::vec3 offset) {
      Node& c = e.createNode(name, nested ? &parent : nullptr);
      c.transform.position = nested ? offset : parent.transform.position + offset;
      c.add<Collider>(Collider::box({1, 1, 1}));
      auto& body = c.add<RigidBody>();
      body.setVelocity({offset.x, 0, 0});
      nodes.push_back(&c);
    };
    parent.add<Collider>(Collider::box({1, 1, 1}));
    parent.add<RigidBody>();
    nodes.push_back(&parent);
    child("Left", {-3, 0, 0});
    child("Right", {3, 0, 0});
    game.seconds(1);  // falling, far apart, nothing touched
    std::vector<glm::vec3> out;
    for (Node* n : nodes) out.push_back(n->worldPosition());
    return out;
  };
  const std::vector<glm::vec3> flat = run(false), nested = run(true);
  ASSERT_EQ(flat.size(), nested.size());
  EXPECT_LT(flat[0].y, 16.0f);  // it did fall
  for (size_t i = 0; i < flat.size(); ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(nested[i][k], flat[i][k], 1e-3f) << "body " << i << " axis " << k;
}

// The same scene run twice from the start: positions match to the bit.
TEST(PhysicsRepeat, TwoRunsWithTheSameInputsGiveBitIdenticalPositions) {
  auto run = [] {
    testing::TestGame game;
    Engine& e = game.engine();
    ground(e);
    std::vector<Node*> cubes;
    for (int i = 0; i < 20; ++i) {
      Node& c =
          dynamicBox(e, "Cube" + std::to_string(i), {float(i % 4) * 0.6f, 1.0f + float(i) * 1.1f, float(i % 3) * 0.4f});
      c.transform.rotation = glm::angleAxis(float(i) * 0.3f, glm::normalize(glm::vec3(1, 2, 3)));
      cubes.push_back(&c);
    }
    Node& player = e.createNode("Player");
    player.transform.position = {-3, 0.5f, 0};
    auto& mover = player.add<CapsuleMover>();
    std::vector<float> out;
    for (int f = 0; f < 180; ++f) {
      mover.move({0.03f, -0.05f, 0.01f});
      game.frames(1);
    }
    for (Node* c : cubes)
      for (float v : {c->transform.position.x, c->transform.position.y, c->transform.position.z,
                      c->transform.rotation.x, c->transform.rotation.w})
        out.push_back(v);
    out.push_back(player.transform.position.x);
    out.push_back(player.transform.position.y);
    return out;
  };
  std::vector<float> a = run(), b = run();
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace cc
