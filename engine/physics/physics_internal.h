#pragma once
// Internal to the physics folder: the world's object for each live collider
// and the state of the world between steps.

#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <utility>
#include <vector>

#include "engine/node.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/signal.h"

namespace cc {

class CapsuleMover;

namespace detail {

inline btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat gl(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

enum class BodyKind { Static, Dynamic, Kinematic, Mover };

struct PhysicsBody {
  uint64_t id = 0;
  Collider* collider = nullptr;
  RigidBody* rigid = nullptr;  // the node's live rigid body, if any
  BodyKind kind = BodyKind::Static;
  bool trigger = false;
  bool plane = false;
  std::unique_ptr<btTriangleMesh> triangles;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btRigidBody> body;
  // The node's placement as last given to or taken from the body: a change means code moved the node.
  Transform synced;
  glm::mat4 parentWorld{1.0f};
  glm::vec3 builtScale{1.0f};  // the world scale the shape was made for
  glm::vec3 offset{0.0f};      // the shape's centre from the node, scaled, in the node's turned frame
};

// Two bodies touching since a step, by their ids (smaller first).
struct TouchingPair {
  uint64_t a, b;
  PhysicsBody *bodyA, *bodyB;
  bool trigger;
  friend bool operator<(const TouchingPair& x, const TouchingPair& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }
};

// A pair touching in this step, where they touch, and the normal on the second body.
struct FoundContact {
  TouchingPair touch;
  glm::vec3 point, normalOnB;
};

inline PhysicsBody* bodyOf(const btCollisionObject* o) {
  return o ? static_cast<PhysicsBody*>(o->getUserPointer()) : nullptr;
}

}  // namespace detail

struct Physics::Impl {
  explicit Impl(Engine& e);
  ~Impl();

  Engine& engine;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  struct Filter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
  } filter;

  std::vector<std::unique_ptr<detail::PhysicsBody>> bodies;  // in the order they entered
  std::vector<detail::TouchingPair> touches;                 // sorted
  // Scratch of contactEvents(), kept so that a step makes no new arrays.
  std::vector<detail::FoundContact> found;
  std::vector<detail::TouchingPair> nextTouches;
  // The objects of the touching manifolds of the last step, in the world's order.
  std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>> lastTouching;
  bool lastTouchingKnown = true;  // false after a removal, until the next step's contacts are read
  uint64_t nextId = 1;
  uint64_t steps = 0;
  Connection stepHook, frameHook;
  Ref<Collider> hovered;

  // Puts a live collider in the world (again: its old object goes first).
  void add(Collider& c);
  void remove(Collider& c);
  void rebuild(Node& n);  // the node's collider, after its rigid body came or went
  void step();
  // Gives the bodies the placements code gave their nodes.
  void pushPlacements();
  void pullPlacements();
  std::vector<RayHit> rayCast(const Ray& ray, const RayQuery& query, bool all);
  void contactEvents();
  bool sameTouchingAsLastStep();
  void pointerEvents();
  // Where the node puts its collider's shape, and the world scale.
  btTransform placement(detail::PhysicsBody& b, glm::vec3* scale);
  // `parentWorld`: the parent's world placement when the caller has it at hand.
  void markSynced(detail::PhysicsBody& b, const glm::mat4* parentWorld = nullptr);
};

}  // namespace cc
