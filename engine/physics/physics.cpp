#include "engine/physics/physics.h"

#include <btBulletDynamicsCommon.h>

#include "engine/engine.h"

namespace cc {

struct Physics::Impl {
  explicit Impl(Engine& e) : engine(e) {}
  Engine& engine;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  uint64_t steps = 0;
};

Physics::Physics(Engine& engine) : impl_(std::make_unique<Impl>(engine)) { impl_->world.setGravity({0, -9.81f, 0}); }
Physics::~Physics() = default;

glm::vec3 Physics::gravity() const {
  btVector3 g = impl_->world.getGravity();
  return {g.x(), g.y(), g.z()};
}
void Physics::setGravity(const glm::vec3& g) { impl_->world.setGravity({g.x, g.y, g.z}); }

std::optional<RayHit> Physics::rayCast(const Ray& ray, const RayQuery& query) {
  auto all = rayCastAll(ray, query);
  if (all.empty()) return std::nullopt;
  return all.front();
}

std::vector<RayHit> Physics::rayCastAll(const Ray&, const RayQuery&) { return {}; }

uint64_t Physics::steps() const { return impl_->steps; }
btDiscreteDynamicsWorld& Physics::bulletWorld() { return impl_->world; }

}  // namespace cc
