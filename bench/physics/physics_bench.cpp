// One physics step of a block world: 100 static blocks on a ground, 300
// dynamic boxes falling onto them and settling, and a capsule mover walking
// along the blocks. The engine's step (a frame of one physics step: the
// mover's move, placements both ways, the world step, contact events) against
// a bare Bullet world of the same bodies taking the same steps. Each run is
// the first 150 steps (3 s) from the same start, so both sides see the boxes
// fall, land and settle; figures are per step.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/physics/capsule_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/testing/test_game.h"

namespace cc {
namespace {

constexpr int kSteps = 150;
constexpr int kSide = 10;         // 10 x 10 static blocks
constexpr float kBlock = 1.4f;    // a block's side
constexpr float kBox = 0.5f;      // a dynamic box's side
constexpr float kSpacing = 2.0f;  // between block centres

glm::vec3 blockAt(int i) {
  float half = float(kSide - 1) * kSpacing / 2;
  return {float(i % kSide) * kSpacing - half, kBlock / 2, float(i / kSide) * kSpacing - half};
}
// Three boxes over each block, a little apart, dropped from 1 to 3 m above it.
glm::vec3 boxAt(int i) {
  glm::vec3 b = blockAt(i / 3);
  int k = i % 3;
  return {b.x + float(k - 1) * 0.3f, kBlock + 1.0f + float(k) * 0.8f, b.z + float(k - 1) * 0.15f};
}

// Walks the capsule to and fro along the front row of blocks.
class Walker : public Component {
 public:
  void onPhysicsStep() override {
    auto& mover = *node().get<CapsuleMover>();
    fall = mover.grounded() ? -0.5f : fall - 9.81f * 0.02f;
    if (node().transform.position.x > 8) direction = -1;
    if (node().transform.position.x < -8) direction = 1;
    mover.move(glm::vec3(direction * 3.0f, fall, 0) * 0.02f);
  }
  float fall = 0, direction = 1;
};

void engineWorld(Engine& e) {
  Node& ground = e.createNode("Ground");
  ground.add<Collider>(Collider::plane());
  for (int i = 0; i < kSide * kSide; ++i) {
    Node& n = e.createNode("Block");
    n.transform.position = blockAt(i);
    n.add<Collider>(Collider::box(glm::vec3(kBlock)));
  }
  for (int i = 0; i < 3 * kSide * kSide; ++i) {
    Node& n = e.createNode("Box");
    n.transform.position = boxAt(i);
    n.add<Collider>(Collider::box(glm::vec3(kBox)));
    n.add<RigidBody>();
  }
  Node& walker = e.createNode("Walker");
  walker.tag = "Walker";
  walker.transform.position = {-8, 1.05f, 11.0f};  // along the front row
  walker.add<CapsuleMover>();
  walker.add<Walker>();
}

void EnginePhysicsStep(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<testing::TestGame>();
    Engine& e = game->engine();
    engineWorld(e);
    e.frame();  // everything comes alive; no physics step yet
    state.ResumeTiming();
    for (int s = 0; s < kSteps; ++s) {
      game->clock().advance(0.02);
      e.frame();
    }
    state.PauseTiming();
    if (e.service<Physics>().steps() != uint64_t(kSteps)) state.SkipWithError("not one world step a frame");
    Node* walker = e.findWithTag("Walker");
    if (!walker || walker->transform.position.x < -7) state.SkipWithError("the capsule did not walk");
    game.reset();
    state.ResumeTiming();
  }
  state.counters["per_step"] = benchmark::Counter(double(state.iterations()) * kSteps,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same bodies in a bare Bullet world, as the engine makes it.
struct BareWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  btRigidBody* add(btCollisionShape* shape, glm::vec3 at, float mass, int flags = 0) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform.setOrigin({at.x, at.y, at.z});
    info.m_friction = 0.5f;
    info.m_angularDamping = 0.05f;
    auto body = std::make_unique<btRigidBody>(info);
    body->setCollisionFlags(body->getCollisionFlags() | flags);
    if (flags & btCollisionObject::CF_KINEMATIC_OBJECT) body->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(body.get());
    bodies.push_back(std::move(body));
    return bodies.back().get();
  }

  BareWorld() {
    world.setGravity({0, -9.81f, 0});
    shapes.push_back(std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0));
    add(shapes.back().get(), {0, 0, 0}, 0);
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(kBlock / 2, kBlock / 2, kBlock / 2)));
    for (int i = 0; i < kSide * kSide; ++i) add(shapes[1].get(), blockAt(i), 0);
    for (int i = 0; i < 3 * kSide * kSide; ++i) {
      // one shape each, as the engine gives every collider its own
      shapes.push_back(std::make_unique<btBoxShape>(btVector3(kBox / 2, kBox / 2, kBox / 2)));
      add(shapes.back().get(), boxAt(i), 1.0f);
    }
    shapes.push_back(std::make_unique<btCapsuleShape>(0.5f, 1.0f));
    add(shapes.back().get(), {-8, 1.05f, 11.0f}, 0, btCollisionObject::CF_KINEMATIC_OBJECT);
  }
  ~BareWorld() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
};

void BulletStepSimulation(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto bare = std::make_unique<BareWorld>();
    state.ResumeTiming();
    for (int s = 0; s < kSteps; ++s) bare->world.stepSimulation(0.02f, 0, 0.02f);
    state.PauseTiming();
    bare.reset();
    state.ResumeTiming();
  }
  state.counters["per_step"] = benchmark::Counter(double(state.iterations()) * kSteps,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Both sides in turn within each iteration, so that the machine's load drifts
// over both alike: the figures to compare. Also counts the boxes still awake
// at the end of each side's run, to see that both simulate the same.
int awake(btDiscreteDynamicsWorld& world) {
  int n = 0;
  for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
    auto* o = world.getCollisionObjectArray()[i];
    if (!o->isStaticOrKinematicObject() && o->isActive()) ++n;
  }
  return n;
}

void EngineAgainstBullet(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  double engineSeconds = 0, bulletSeconds = 0;
  int engineAwake = 0, bulletAwake = 0;
  auto engineRun = [&] {
    auto game = std::make_unique<testing::TestGame>();
    Engine& e = game->engine();
    engineWorld(e);
    e.frame();
    auto t0 = Clock::now();
    for (int s = 0; s < kSteps; ++s) {
      game->clock().advance(0.02);
      e.frame();
    }
    engineSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    engineAwake = awake(e.service<Physics>().bulletWorld());
  };
  auto bulletRun = [&] {
    auto bare = std::make_unique<BareWorld>();
    auto t0 = Clock::now();
    for (int s = 0; s < kSteps; ++s) bare->world.stepSimulation(0.02f, 0, 0.02f);
    bulletSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    bulletAwake = awake(bare->world);
  };
  bool engineFirst = true;  // the order flips every iteration: neither side always follows the other
  for (auto _ : state) {
    if (engineFirst) {
      engineRun();
      bulletRun();
    } else {
      bulletRun();
      engineRun();
    }
    engineFirst = !engineFirst;
  }
  double steps = double(state.iterations()) * kSteps;
  state.counters["engine_step_ms"] = engineSeconds / steps * 1e3;
  state.counters["bullet_step_ms"] = bulletSeconds / steps * 1e3;
  state.counters["ratio"] = engineSeconds / bulletSeconds;
  state.counters["engine_awake"] = engineAwake;
  state.counters["bullet_awake"] = bulletAwake;
}

BENCHMARK(EngineAgainstBullet)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(EnginePhysicsStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BulletStepSimulation)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace cc
