#pragma once
// The physics world of one engine, on Bullet. Colliders, rigid bodies and
// capsule movers put themselves in it when they become live and leave it when
// they stop being live (a deactivated node's body is gone until it is active
// again; a destroyed node's body goes at once). The world takes exactly one
// step of 0.02 s in every engine physics step (no substeps), after the
// components' onPhysicsStep calls; contact events follow (physics_events.h).
// Each frame it also sends pointer-over events through the main camera.
// Queries see the world as it is now, with objects added since the last step.
// One per engine (engine.service<Physics>()); main thread only.
//
//   auto& physics = engine.service<Physics>();
//   Ray ray = Camera::main(engine)->screenPointToRay(input.pointerPosition());
//   if (auto hit = physics.rayCast(ray); hit && hit->collider->tag() == "Ground") ...

#include <glm/glm.hpp>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/object.h"

class btDiscreteDynamicsWorld;

namespace cc {

class Engine;
class Collider;

struct RayHit {
  Ref<Collider> collider;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // of the surface hit, unit length
  float distance = 0.0f;   // from the ray's origin
};

struct RayQuery {
  float maxDistance = std::numeric_limits<float>::infinity();  // infinity: no limit
  bool includeTriggers = false;
  std::string tag;  // empty: any collider; else only colliders with this tag
};

class Physics {
 public:
  explicit Physics(Engine& engine);
  ~Physics();
  Physics(const Physics&) = delete;  // owns the Bullet world
  Physics& operator=(const Physics&) = delete;

  glm::vec3 gravity() const;
  void setGravity(const glm::vec3& g);  // default (0, -9.81, 0)

  // The nearest collider along the ray; none when nothing is hit.
  std::optional<RayHit> rayCast(const Ray& ray, const RayQuery& query = {});
  // Every collider along the ray, nearest first.
  std::vector<RayHit> rayCastAll(const Ray& ray, const RayQuery& query = {});

  // World steps taken so far.
  uint64_t steps() const;
  // The Bullet world itself, for measurements and tools; not for game code.
  btDiscreteDynamicsWorld& bulletWorld();

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace cc
