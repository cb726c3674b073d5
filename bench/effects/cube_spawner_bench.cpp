// A spawner keeping 100 or 1,000 live cubes in a walled box: one engine
// physics step (the spawner's step, placements to and from the bodies, the
// world's step, contact events) against the physics library's own step of the
// same world. StepRatio runs both, alternating, on one world in one run.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>

#include "effects/cube_draw.h"
#include "effects/cube_spawner.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/testing/test_game.h"

using namespace cc;

namespace {

constexpr double kStep = 0.02;

struct CubeBox {
  cc::testing::TestGame game;
  Engine& e = game.engine();
  CubeSpawner* spawner = nullptr;

  explicit CubeBox(int cubes) {
    auto wall = [&](const char* name, glm::vec3 at, glm::vec3 size) {
      Node& n = e.createNode(name);
      n.transform.position = at;
      n.add<Collider>(Collider::box(size));
    };
    wall("Fondo", {0, -0.5f, 0}, {14, 1, 14});
    wall("Est", {7.5f, 9, 0}, {1, 20, 16});
    wall("Ovest", {-7.5f, 9, 0}, {1, 20, 16});
    wall("Nord", {0, 9, -7.5f}, {16, 20, 1});
    wall("Sud", {0, 9, 7.5f}, {16, 20, 1});
    Node& templ = e.createNode("Cubo");
    templ.add<Collider>(Collider::box({0.5f, 0.5f, 0.5f}));
    templ.add<RigidBody>();
    templ.setActive(false);
    Node& area = e.createNode("Area");
    area.transform.position = {0, 6, 0};
    area.add<Collider>(Collider::box({12, 8, 12})).isTrigger = true;
    area.add<CubeDraw>().disableOnStart = true;
    Node& holder = e.createNode("Spawner");
    spawner = &holder.add<CubeSpawner>();
    spawner->cubeTemplate = templ;
    spawner->cubeDraw = area;
    spawner->numberOfObjects = cubes;
    spawner->upForce = 6;
    spawner->sideForce = 3;
    game.frames(60, kStep);  // spawned and moving; many still in the air
  }

  // Runs engine frames until one more physics step was taken; returns the steps taken.
  uint64_t engineStep() {
    const uint64_t before = e.time().physicsStepCount();
    do {
      game.clock().advance(kStep);
      e.frame();
    } while (e.time().physicsStepCount() == before);
    return e.time().physicsStepCount() - before;
  }
  void bulletStep() { e.service<Physics>().bulletWorld().stepSimulation(btScalar(kStep), 0); }

  // Live cubes between the walls, above the floor: all of them, if none got out.
  double cubesInBox() const {
    int n = 0;
    for (const auto& c : spawner->cubeArray) {
      if (!c) continue;
      const glm::vec3 p = c->worldPosition();
      n += std::abs(p.x) < 7 && std::abs(p.z) < 7 && p.y > -0.1f;
    }
    return double(n);
  }
};

void EnginePhysicsStep(benchmark::State& state) {
  CubeBox box(static_cast<int>(state.range(0)));
  uint64_t steps = 0;
  for (auto _ : state) steps += box.engineStep();
  state.counters["cubes"] = double(box.spawner->cubeArray.size());
  state.counters["in_box"] = box.cubesInBox();
  state.counters["steps_per_iteration"] = double(steps) / double(state.iterations());
}
BENCHMARK(EnginePhysicsStep)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BulletStepAlone(benchmark::State& state) {
  CubeBox box(static_cast<int>(state.range(0)));
  for (auto _ : state) box.bulletStep();
  state.counters["cubes"] = double(box.spawner->cubeArray.size());
  state.counters["in_box"] = box.cubesInBox();
}
BENCHMARK(BulletStepAlone)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Both sides on one world, one after the other each iteration (the order
// flips every iteration): the ratio of the engine's step time to the library's.
void StepRatio(benchmark::State& state) {
  CubeBox box(static_cast<int>(state.range(0)));
  using Clock = std::chrono::steady_clock;
  double engineSeconds = 0, bulletSeconds = 0;
  uint64_t engineSteps = 0, bulletSteps = 0;
  bool engineFirst = true;  // flips every iteration: neither side always follows the other
  auto timeEngine = [&] {
    auto t0 = Clock::now();
    engineSteps += box.engineStep();
    engineSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
  };
  auto timeBullet = [&] {
    auto t0 = Clock::now();
    box.bulletStep();
    ++bulletSteps;
    bulletSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
  };
  for (auto _ : state) {
    if (engineFirst)
      timeEngine(), timeBullet();
    else
      timeBullet(), timeEngine();
    engineFirst = !engineFirst;
  }
  const double enginePer = engineSeconds / double(engineSteps), bulletPer = bulletSeconds / double(bulletSteps);
  state.counters["engine_step_us"] = enginePer * 1e6;
  state.counters["bullet_step_us"] = bulletPer * 1e6;
  state.counters["ratio"] = enginePer / bulletPer;
  state.counters["cubes"] = double(box.spawner->cubeArray.size());
  state.counters["in_box"] = box.cubesInBox();
}
BENCHMARK(StepRatio)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
