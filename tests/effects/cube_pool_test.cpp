// The cube pool, the spawner, the spawn area and removal on contact.
#include <gtest/gtest.h>

#include "effects/cube_draw.h"
#include "effects/cube_pooler.h"
#include "effects/cube_spawner.h"
#include "effects/destroy_on_contact.h"
#include "effects/spawn_point.h"
#include "tests/effects/effects_scene.h"

namespace cc {
namespace {

using testing::TestGame;

constexpr double kStep = 0.02;  // one physics step a frame

// A spawn area: a trigger box of 4 x 2 x 6 centred at (10, 5, -3).
Node& area(Engine& e) {
  Node& n = e.createNode("Area");
  n.transform.position = {10, 5, -3};
  n.add<Collider>(Collider::box({4, 2, 6})).isTrigger = true;
  n.add<CubeDraw>();
  return n;
}

int warnings(const TestGame& game, std::string_view text) {
  int n = 0;
  for (auto& l : const_cast<TestGame&>(game).log().lines) n += l.level == LogLevel::Warning && l.text == text;
  return n;
}

TEST(CubeDraw, StoresTheCornersAndFaceCentresOfItsColliderBox) {
  TestGame game;
  Node& a = area(game.engine());
  const CubeDraw& d = *a.get<CubeDraw>();
  struct Row {
    const char* name;
    glm::vec3 got, want;
  } rows[] = {
      {"boundPoint1", d.boundPoint1, {8, 4, -6}},
      {"boundPoint2", d.boundPoint2, {12, 6, 0}},
      {"boundPoint3", d.boundPoint3, {8, 4, 0}},
      {"boundPoint4", d.boundPoint4, {8, 6, -6}},
      {"boundPoint5", d.boundPoint5, {12, 4, -6}},
      {"boundPoint6", d.boundPoint6, {8, 6, 0}},
      {"boundPoint7", d.boundPoint7, {12, 4, 0}},
      {"boundPoint8", d.boundPoint8, {12, 6, -6}},
      {"xMin", d.xMin, {8, 5, -3}},
      {"xMax", d.xMax, {12, 5, -3}},
      {"yMin", d.yMin, {10, 4, -3}},
      {"yMax", d.yMax, {10, 6, -3}},
      {"zMin (larger z)", d.zMin, {10, 5, 0}},
      {"zMax (smaller z)", d.zMax, {10, 5, -6}},
      {"nodeCube", d.nodeCube, glm::vec3(0.2f)},
  };
  for (const Row& r : rows)
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.got[i], r.want[i], 1e-5f) << r.name << "[" << i << "]";
  const SpawnBounds b = SpawnBounds::of(d);
  EXPECT_EQ(b.zMin, 0.0f);
  EXPECT_EQ(b.zMax, -6.0f);
}

TEST(CubeDraw, DisableOnStartHidesTheAreaAndKeepsItsBox) {
  TestGame game;
  Node& a = area(game.engine());
  a.get<CubeDraw>()->disableOnStart = true;
  game.frames(1);
  EXPECT_FALSE(a.activeSelf());
  EXPECT_EQ(a.get<CubeDraw>()->xMax.x, 12.0f);
}

TEST(SpawnPoint, BoundsAreIncludedWhicheverIsLarger) {
  Random r(7);
  for (int i = 0; i < 2000; ++i) {
    const float v = rangeIncluded(r, 3.0f, -1.0f);
    ASSERT_GE(v, -1.0f);
    ASSERT_LE(v, 3.0f);
  }
  EXPECT_EQ(rangeIncluded(r, 2.0f, 2.0f), 2.0f);
}

struct PoolScene {
  TestGame game;
  Engine& e = game.engine();
  Node& templ = testing::cubeTemplate(e);
  Node& spawnArea = area(e);
  Node& holder = e.createNode("Pooler");
  CubePooler& pooler = holder.add<CubePooler>();
  PoolScene(std::string tag, int size) {
    pooler.pools.push_back({std::move(tag), templ, size});
    pooler.cubeDraw = spawnArea;
  }
  void step(int n = 1) { game.frames(n, kStep); }
};

TEST(CubePooler, APoolOfTenGivesOneCubePerStepThenNone) {
  PoolScene s("Cube", 10);
  s.game.frames(1, 0.001);  // starts: ten hidden copies, no step yet
  ASSERT_EQ(s.e.time().physicsStepCount(), 0u);
  ASSERT_EQ(s.holder.childCount(), 10u);
  EXPECT_EQ(testing::activeChildren(s.holder), 0);
  EXPECT_EQ(s.pooler.startpoolSize, 10.0f);
  for (int k = 1; k <= 12; ++k) {
    const uint64_t before = s.e.time().physicsStepCount();
    s.step();
    ASSERT_EQ(s.e.time().physicsStepCount(), before + 1);
    EXPECT_EQ(testing::activeChildren(s.holder), std::min(k, 10)) << "step " << k;
    EXPECT_EQ(s.pooler.poolSize, std::min(k, 10));
  }
  EXPECT_TRUE(s.pooler.poolDictionary.at("Cube").empty());
  EXPECT_EQ(s.holder.childCount(), 10u);
  EXPECT_FALSE(s.game.log().contains(LogLevel::Warning, "Pool with tag"));
  // The spawn points lay inside the area, whose bounds the pooler read.
  EXPECT_EQ(s.pooler.xMin, 8.0f);
  EXPECT_EQ(s.pooler.zMin, 0.0f);
  EXPECT_GE(s.pooler.positionSpawn.x, 8.0f);
  EXPECT_LE(s.pooler.positionSpawn.x, 12.0f);
}

TEST(CubePooler, NoCubePoolWarnsOncePerStepAndSpawnsNothing) {
  PoolScene s("Sfera", 3);
  s.game.frames(1, 0.001);
  s.step(4);
  EXPECT_EQ(warnings(s.game, "Pool with tag Cube doesn't exist."), 4);
  EXPECT_EQ(testing::activeChildren(s.holder), 0);
  EXPECT_EQ(s.pooler.poolSize, 0);
  // Asked by name, the other pool serves; used up, it gives nothing and says nothing more.
  for (int i = 0; i < 4; ++i) {
    Node* got = s.pooler.SpawnFromPool("Sfera", {1, 2, 3}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(got != nullptr, i < 3);
    if (got) EXPECT_EQ(got->worldPosition(), glm::vec3(1, 2, 3));
  }
  EXPECT_EQ(warnings(s.game, "Pool with tag Cube doesn't exist."), 4);
  EXPECT_FALSE(s.game.log().contains(LogLevel::Warning, "Sfera"));
}

// A waiting copy destroyed by someone else is skipped: only live copies are handed out.
TEST(CubePooler, ADestroyedCopyIsNeverHandedOut) {
  PoolScene s("Sfera", 4);
  s.game.frames(1, 0.001);
  auto& queue = s.pooler.poolDictionary.at("Sfera");
  ASSERT_EQ(queue.size(), 4u);
  std::vector<Ref<Node>> gone{queue[0], queue[2]};
  for (auto& n : gone) s.e.destroy(*n);
  s.game.frames(1, 0.001);
  std::vector<Node*> handed;
  for (int i = 0; i < 4; ++i)
    if (Node* got = s.pooler.SpawnFromPool("Sfera", {1, 2, 3}, glm::quat(1, 0, 0, 0))) handed.push_back(got);
  ASSERT_EQ(handed.size(), 2u);  // the two live ones, then none
  for (Node* n : handed) {
    EXPECT_TRUE(n->activeSelf());
    EXPECT_EQ(n->worldPosition(), glm::vec3(1, 2, 3));
  }
  EXPECT_EQ(s.pooler.poolSize, 2);
}

TEST(CubePooler, TheInstanceBelongsToItsEngine) {
  PoolScene a("Cube", 1), b("Cube", 1);
  EXPECT_EQ(CubePooler::Instance(a.e), &a.pooler);
  EXPECT_EQ(CubePooler::Instance(b.e), &b.pooler);
  CubePooler& later = a.e.createNode("Secondo").add<CubePooler>();
  EXPECT_EQ(CubePooler::Instance(a.e), &later);  // the one made last
  EXPECT_EQ(CubePooler::Instance(b.e), &b.pooler);
}

TEST(CubePooler, ASecondPoolOfTheSameTagIsLeftOut) {
  PoolScene s("Cube", 2);
  s.pooler.pools.push_back({"Cube", s.templ, 5});
  s.game.frames(1, 0.001);
  EXPECT_EQ(s.holder.childCount(), 2u);
  EXPECT_TRUE(s.game.log().contains(LogLevel::Warning, "Pool with tag Cube already exists"));
}

struct SpawnScene {
  TestGame game;
  Engine& e = game.engine();
  Node& templ = testing::cubeTemplate(e);
  Node& spawnArea = area(e);
  Node& holder = e.createNode("Spawner");
  CubeSpawner& spawner = holder.add<CubeSpawner>();
  SpawnScene(float count) {
    spawner.cubeTemplate = templ;
    spawner.cubeDraw = spawnArea;
    spawner.numberOfObjects = count;
    e.service<Physics>().setGravity({0, 0, 0});  // cubes drift, nothing falls away
  }
  void step(int n = 1) { game.frames(n, kStep); }
};

TEST(CubeSpawner, AFractionalTargetRoundsUp) {
  struct Row {
    float target;
    size_t kept;
  } rows[] = {{0, 0}, {1, 1}, {2.5f, 3}, {3, 3}};
  for (const Row& r : rows) {
    SpawnScene s(r.target);
    s.step(3);
    EXPECT_EQ(s.spawner.cubeArray.size(), r.kept) << r.target;
    EXPECT_EQ(s.holder.childCount(), r.kept) << r.target;
  }
}

TEST(CubeSpawner, NeighbouringDestroyedEntriesGoInTwoSteps) {
  SpawnScene s(3);
  s.step();
  ASSERT_EQ(s.spawner.cubeArray.size(), 3u);
  Ref<Node> third = s.spawner.cubeArray[2];
  s.e.destroy(*s.spawner.cubeArray[0]);
  s.e.destroy(*s.spawner.cubeArray[1]);
  s.step();  // the step saw them live; they went at the end of the frame
  ASSERT_EQ(s.spawner.cubeArray.size(), 3u);
  s.step();  // the first goes; the second slid into its place and waits
  ASSERT_EQ(s.spawner.cubeArray.size(), 2u);
  EXPECT_FALSE(s.spawner.cubeArray[0]);
  EXPECT_EQ(s.spawner.cubeArray[1], third);
  s.step();  // a replacement first, then the second goes
  ASSERT_EQ(s.spawner.cubeArray.size(), 2u);
  EXPECT_EQ(s.spawner.cubeArray[0], third);
  s.step();  // and the last replacement
  EXPECT_EQ(s.spawner.cubeArray.size(), 3u);
  for (auto& c : s.spawner.cubeArray) EXPECT_TRUE(c);
}

// One new cube a step, with the launch and the spawn point it had.
template <class Fn>
void spawnOneByOne(SpawnScene& s, int count, Fn seen) {
  for (int i = 1; i <= count; ++i) {
    s.spawner.numberOfObjects = float(i);
    s.step();
    ASSERT_EQ(s.spawner.cubeArray.size(), size_t(i));
    seen(s.spawner);
  }
}

TEST(CubeSpawner, LaunchVelocitiesStayInTheirRanges) {
  SpawnScene s(0);
  glm::vec3 lo(1e9f), hi(-1e9f);
  spawnOneByOne(s, 400, [&](const CubeSpawner& sp) {
    lo = glm::min(lo, sp.force);
    hi = glm::max(hi, sp.force);
  });
  EXPECT_GE(lo.x, -7.0f);
  EXPECT_LE(hi.x, 7.0f);
  EXPECT_GE(lo.y, 12.5f);
  EXPECT_LE(hi.y, 25.0f);
  EXPECT_GE(lo.z, -7.0f);
  EXPECT_LE(hi.z, 7.0f);
  // Spread over the ranges, not stuck at one value.
  EXPECT_LT(lo.x, -6.0f);
  EXPECT_GT(hi.x, 6.0f);
  EXPECT_LT(lo.y, 13.5f);
  EXPECT_GT(hi.y, 24.0f);
  EXPECT_LT(lo.z, -6.0f);
  EXPECT_GT(hi.z, 6.0f);
}

TEST(CubeSpawner, SpawnPointsLieInTheAreaOrAtItsOwnPosition) {
  {
    SpawnScene s(0);
    s.spawner.forceActive = false;
    glm::vec3 lo(1e9f), hi(-1e9f);
    spawnOneByOne(s, 200, [&](const CubeSpawner& sp) {
      lo = glm::min(lo, sp.positionSpawn);
      hi = glm::max(hi, sp.positionSpawn);
    });
    EXPECT_GE(lo.x, 8.0f);
    EXPECT_LE(hi.x, 12.0f);
    EXPECT_GE(lo.y, 4.0f);
    EXPECT_LE(hi.y, 6.0f);
    EXPECT_GE(lo.z, -6.0f);
    EXPECT_LE(hi.z, 0.0f);
    EXPECT_EQ(s.spawner.force, glm::vec3(0));
    EXPECT_EQ(s.spawner.xMax, 12.0f);
  }
  SpawnScene s(5);
  Node& still = s.e.createNode("Fermo");  // no body: the world does not move the copies
  still.add<Collider>(Collider::box({0.3f, 0.3f, 0.3f}));
  still.setActive(false);
  s.spawner.cubeTemplate = still;
  s.holder.transform.position = {-4, 2, 9};
  s.spawner.randomPosition = false;
  s.step(2);
  ASSERT_EQ(s.spawner.cubeArray.size(), 5u);
  for (auto& c : s.spawner.cubeArray) EXPECT_EQ(c->worldPosition(), glm::vec3(-4, 2, 9));
  EXPECT_EQ(s.spawner.positionSpawn, glm::vec3(-4, 2, 9));
  EXPECT_EQ(s.spawner.xMax, 0.0f);  // the area was not read
}

TEST(CubeSpawner, NoTemplateIsReportedOnceAndDoesNotHang) {
  SpawnScene s(3);
  s.spawner.cubeTemplate = nullptr;
  s.step(3);
  EXPECT_TRUE(s.spawner.cubeArray.empty());
  int errors = 0;
  for (auto& l : s.game.log().lines) errors += l.level == LogLevel::Error;
  EXPECT_EQ(errors, 1);
}

// A cube falling on a catcher below.
struct ContactScene {
  TestGame game;
  Engine& e = game.engine();
  Node& catcher = testing::boxAt(e, "Tank", {0, 0, 0}, {4, 1, 4});
  Node& cube = testing::boxAt(e, "Cubo", {0, 1.2f, 0}, {0.5f, 0.5f, 0.5f});
  ContactScene() { cube.add<RigidBody>(); }
};

TEST(DestroyOnContact, TheRightNamesAndTagsRemoveAndOthersDoNot) {
  struct Row {
    const char* what;
    const char* catcherName;
    const char* cubeTag;
    bool onCube;  // DestroyOnInteraction on the cube, else DestroyWhenEnter on the catcher
    bool gone;
  } rows[] = {
      {"cube meets a Tank", "Tank", "", true, true},
      {"cube meets a Sphere", "Sphere", "", true, true},
      {"cube meets anything else", "Muro", "", true, false},
      {"a Selectable cube enters", "Muro", "Selectable", false, true},
      {"an untagged cube enters", "Muro", "", false, false},
  };
  for (const Row& r : rows) {
    ContactScene s;
    s.catcher.setName(r.catcherName);
    s.cube.tag = r.cubeTag;
    if (r.onCube)
      s.cube.add<DestroyOnInteraction>();
    else
      s.catcher.add<DestroyWhenEnter>();
    Ref<Node> cube = s.cube;
    s.game.seconds(1.5, kStep);
    EXPECT_EQ(!cube, r.gone) << r.what;
    if (!r.gone) EXPECT_TRUE(s.catcher.activeSelf()) << r.what;
  }
}

TEST(DestroyOnContact, ARemovedCubeLeavesThePhysicsWorldAtOnce) {
  ContactScene s;
  s.cube.tag = "Selectable";
  s.catcher.add<DestroyWhenEnter>();
  Ref<Node> cube = s.cube;
  // Step until the contact removes it, then ask the world in the same frame.
  bool leftAtOnce = false;
  struct Probe : Component {
    Ref<Node> watched;
    bool* seen = nullptr;
    void onFrame() override {
      Node* n = watched.get();
      if (!n || n->activeSelf()) return;  // not yet removed
      Ray down{{0, 5, 0}, {0, -1, 0}};
      auto hit = engine().service<Physics>().rayCast(down);
      *seen = hit && hit->collider->node().name() == "Tank";
    }
  };
  auto& probe = s.e.createNode("Sonda").add<Probe>();
  probe.watched = cube;
  probe.seen = &leftAtOnce;
  s.game.seconds(1.5, kStep);
  EXPECT_FALSE(cube);
  EXPECT_TRUE(leftAtOnce);
}

}  // namespace
}  // namespace cc
