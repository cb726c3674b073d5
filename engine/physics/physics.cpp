#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/physics/capsule_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/render/mesh_renderer.h"

namespace cc {

using namespace detail;

namespace {

bool moving(const PhysicsBody& b) { return b.kind == BodyKind::Kinematic || b.kind == BodyKind::Mover; }

glm::vec3 worldScale(const glm::mat4& m) {
  return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

// The shape of a collider at a world scale; null for a shape that cannot be made.
std::unique_ptr<btCollisionShape> makeShape(PhysicsBody& b, const glm::vec3& scale, bool convexOnly) {
  Collider& c = *b.collider;
  switch (c.shape) {
    case Collider::Shape::Box:
      return std::make_unique<btBoxShape>(bt(glm::max(glm::abs(c.size * scale) * 0.5f, glm::vec3(1e-3f))));
    case Collider::Shape::Sphere:
      return std::make_unique<btSphereShape>(std::max(1e-3f, c.radius * std::max({scale.x, scale.y, scale.z})));
    case Collider::Shape::Capsule: {
      float r = std::max(1e-3f, c.radius * std::max(scale.x, scale.z));
      float h = std::max(0.0f, c.height * scale.y - 2 * r);
      return std::make_unique<btCapsuleShape>(r, h);
    }
    case Collider::Shape::Plane:
      b.plane = true;
      return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
    case Collider::Shape::Mesh: {
      Mesh mesh = c.mesh;
      if (!mesh)
        if (auto* r = c.node().get<MeshRenderer>()) mesh = r->mesh;
      if (!mesh || mesh->indices.size() < 3) return nullptr;
      if (convexOnly) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (auto& v : mesh->vertices) hull->addPoint(bt(v.position * scale), false);
        hull->recalcLocalAabb();
        return hull;
      }
      b.triangles = std::make_unique<btTriangleMesh>();
      for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3)
        b.triangles->addTriangle(bt(mesh->vertices[mesh->indices[i]].position * scale),
                                 bt(mesh->vertices[mesh->indices[i + 1]].position * scale),
                                 bt(mesh->vertices[mesh->indices[i + 2]].position * scale));
      return std::make_unique<btBvhTriangleMeshShape>(b.triangles.get(), true);
    }
  }
  return nullptr;
}

// The placement of the node that bodies hang from, worked out once for all
// the bodies that share it: their nodes are placed relative to it. Asked for
// another node, or after forget(), it is worked out anew.
class ParentPlacement {
 public:
  const glm::mat4& world(const Node& parent) {
    if (&parent != parent_) {
      parent_ = &parent;
      world_ = parent.worldMatrix();
      haveInverse_ = false;
    }
    return world_;
  }
  // What Node::setWorldPosition and setWorldRotation do, with the parent's
  // inverse placement kept for the next node under it.
  void place(Node& n, const glm::vec3& position, const glm::quat& rotation) {
    Node* parent = n.parent();
    if (!parent) {
      n.transform.rotation = rotation;
      n.transform.position = position;
      return;
    }
    world(*parent);
    if (!haveInverse_) {
      inverse_ = glm::inverse(world_);
      inverseRotation_ = glm::inverse(parent->worldRotation());
      haveInverse_ = true;
    }
    n.transform.rotation = inverseRotation_ * rotation;
    n.transform.position = glm::vec3(inverse_ * glm::vec4(position, 1.0f));
  }
  void forget() { parent_ = nullptr; }

 private:
  const Node* parent_ = nullptr;
  glm::mat4 world_{1.0f}, inverse_{1.0f};
  glm::quat inverseRotation_{1, 0, 0, 0};
  bool haveInverse_ = false;
};

}  // namespace

bool Physics::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* pa, btBroadphaseProxy* pb) const {
  auto* a = bodyOf(static_cast<btCollisionObject*>(pa->m_clientObject));
  auto* b = bodyOf(static_cast<btCollisionObject*>(pb->m_clientObject));
  if (!a || !b || a == b) return false;
  if (a->kind == BodyKind::Dynamic || b->kind == BodyKind::Dynamic) return true;
  // Triggers notice what moves by code; static and kinematic solids leave each other alone.
  return (a->trigger && moving(*b)) || (b->trigger && moving(*a));
}

Physics::Impl::Impl(Engine& e) : engine(e) {
  world.setGravity({0, -9.81f, 0});
  world.getPairCache()->setOverlapFilterCallback(&filter);
  engine.service<Input>();  // samples the pointer before the pointer events below read it
  stepHook = engine.physicsStepped().connect([this] { step(); });
  frameHook = engine.frameStarted().connect([this] { pointerEvents(); });
}

Physics::Impl::~Impl() {
  for (auto& b : bodies) {
    world.removeRigidBody(b->body.get());
    if (b->collider) b->collider->link_.body = nullptr;
  }
}

btTransform Physics::Impl::placement(PhysicsBody& b, glm::vec3* scale) {
  Node& n = b.collider->node();
  glm::mat4 m = n.worldMatrix();
  glm::vec3 s = worldScale(m);
  glm::quat r = n.worldRotation();
  b.offset = r * (b.collider->center * s);
  if (scale) *scale = s;
  return btTransform(bt(r), bt(glm::vec3(m[3]) + b.offset));
}

void Physics::Impl::markSynced(PhysicsBody& b, const glm::mat4* parentWorld) {
  Node& n = b.collider->node();
  b.synced = n.transform;
  if (n.parent()) b.parentWorld = parentWorld ? *parentWorld : n.parent()->worldMatrix();
}

void Physics::Impl::add(Collider& c) {
  if (c.link_.body) remove(c);
  auto owned = std::make_unique<PhysicsBody>();
  PhysicsBody& b = *owned;
  b.id = nextId++;
  b.collider = &c;
  b.trigger = c.isTrigger;
  RigidBody* rigid = c.node().get<RigidBody>();
  if (rigid && !rigid->isLive()) rigid = nullptr;
  // A body drives only the node's first collider.
  if (rigid && c.node().get<Collider>() != &c) rigid = nullptr;
  if (dynamic_cast<CapsuleMover*>(&c)) {
    b.kind = BodyKind::Mover;
    rigid = nullptr;
  } else if (rigid) {
    b.kind = rigid->kind == RigidBody::Kind::Dynamic     ? BodyKind::Dynamic
             : rigid->kind == RigidBody::Kind::Kinematic ? BodyKind::Kinematic
                                                         : BodyKind::Static;
  }
  b.rigid = rigid;
  glm::vec3 scale;
  btTransform where = placement(b, &scale);
  b.builtScale = scale;
  b.shape = makeShape(b, scale, b.kind == BodyKind::Dynamic);
  if (!b.shape) {
    engine.log().warning(c.label() + ": the collider has no shape (a mesh collider without a mesh)");
    return;
  }
  if (b.plane && b.kind != BodyKind::Static) {
    engine.log().warning(c.label() + ": a plane collider is always static");
    b.kind = BodyKind::Static;
    b.rigid = nullptr;
  }
  float mass = b.kind == BodyKind::Dynamic ? std::max(1e-4f, rigid->mass) : 0.0f;
  btVector3 inertia(0, 0, 0);
  if (mass > 0) b.shape->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.shape.get(), inertia);
  info.m_startWorldTransform = where;
  if (rigid) {
    info.m_friction = rigid->friction;
    info.m_restitution = rigid->restitution;
    info.m_linearDamping = rigid->linearDamping;
    info.m_angularDamping = rigid->angularDamping;
  }
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(&b);
  int flags = b.body->getCollisionFlags();
  if (b.kind == BodyKind::Kinematic || b.kind == BodyKind::Mover) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setActivationState(DISABLE_DEACTIVATION);
  }
  if (b.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  b.body->setCollisionFlags(flags);
  if (b.kind == BodyKind::Dynamic) {
    if (!rigid->useGravity) b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (rigid->freezeRotation) b.body->setAngularFactor(0);
    b.body->setLinearVelocity(bt(rigid->velocity_));
    b.body->setAngularVelocity(bt(rigid->angularVelocity_));
  }
  world.addRigidBody(b.body.get());
  if (b.kind == BodyKind::Dynamic && !rigid->useGravity) b.body->setGravity({0, 0, 0});
  markSynced(b);
  c.link_.body = &b;
  bodies.push_back(std::move(owned));
}

void Physics::Impl::remove(Collider& c) {
  PhysicsBody* b = c.link_.body;
  if (!b) return;
  c.link_.body = nullptr;
  if (b->rigid) {  // a body that comes back later keeps its motion
    b->rigid->velocity_ = gl(b->body->getLinearVelocity());
    b->rigid->angularVelocity_ = gl(b->body->getAngularVelocity());
  }
  world.removeRigidBody(b->body.get());
  // Its contacts end without events: the collider is no longer in the world to touch anything.
  std::erase_if(touches, [&](const TouchingPair& t) { return t.bodyA == b || t.bodyB == b; });
  lastTouchingKnown = false;
  std::erase_if(bodies, [&](const std::unique_ptr<PhysicsBody>& p) { return p.get() == b; });
}

void Physics::Impl::rebuild(Node& n) {
  if (Collider* c = n.get<Collider>(); c && c->isLive()) add(*c);
}

void Physics::Impl::pushPlacements() {
  ParentPlacement parents;  // nothing moves here: what a parent's placement is stays so
  for (auto& owned : bodies) {
    PhysicsBody& b = *owned;
    Node& n = b.collider->node();
    const Transform& t = n.transform;
    bool moved = t.position != b.synced.position || t.rotation != b.synced.rotation || t.scale != b.synced.scale;
    if (!moved && n.parent()) moved = parents.world(*n.parent()) != b.parentWorld;
    if (!moved) continue;
    glm::vec3 scale;
    btTransform where = placement(b, &scale);
    if (glm::any(glm::greaterThan(glm::abs(scale - b.builtScale), glm::vec3(1e-5f)))) {
      add(*b.collider);  // a new scale needs a new shape; `owned` is gone now
      return pushPlacements();
    }
    b.body->setWorldTransform(where);
    if (b.kind == BodyKind::Static || b.kind == BodyKind::Dynamic) b.body->setInterpolationWorldTransform(where);
    if (b.kind == BodyKind::Dynamic) b.body->activate(true);
    world.updateSingleAabb(b.body.get());
    markSynced(b, n.parent() ? &parents.world(*n.parent()) : nullptr);
  }
}

void Physics::Impl::pullPlacements() {
  ParentPlacement parents;
  for (auto& owned : bodies) {
    PhysicsBody& b = *owned;
    if (b.kind != BodyKind::Dynamic || !b.body->isActive()) continue;
    const btTransform& t = b.body->getWorldTransform();
    glm::quat r = gl(t.getRotation());
    Node& n = b.collider->node();
    glm::vec3 offset = r * (b.collider->center * b.builtScale);
    parents.place(n, gl(t.getOrigin()) - offset, r);
    b.offset = offset;
    markSynced(b, n.parent() ? &parents.world(*n.parent()) : nullptr);
    // A node with children moves them too, and they may be the parents of later bodies.
    if (n.childCount() != 0) parents.forget();
  }
}

void Physics::Impl::step() {
  pushPlacements();
  // Exactly one step of the engine's fixed length: no substeps, no interpolation.
  world.stepSimulation(btScalar(Time::kPhysicsStep), 0, btScalar(Time::kPhysicsStep));
  ++steps;
  pullPlacements();
  contactEvents();
}

// ---- Physics ------------------------------------------------------------------

Physics::Physics(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
Physics::~Physics() = default;

glm::vec3 Physics::gravity() const { return gl(impl_->world.getGravity()); }
void Physics::setGravity(const glm::vec3& g) { impl_->world.setGravity(bt(g)); }

namespace {

struct RayHits : btCollisionWorld::RayResultCallback {
  const RayQuery& query;
  bool all;
  std::vector<std::pair<float, const btCollisionObject*>> fractions;
  std::vector<btVector3> normals;
  RayHits(const RayQuery& q, bool a) : query(q), all(a) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* b = bodyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    if (!b || b->plane) return false;  // planes are met exactly, apart (see below)
    if (b->trigger && !query.includeTriggers) return false;
    return query.tag.empty() || b->collider->tag() == query.tag;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    m_collisionObject = r.m_collisionObject;
    fractions.push_back({float(r.m_hitFraction), r.m_collisionObject});
    normals.push_back(n);
    if (!all) m_closestHitFraction = r.m_hitFraction;
    return all ? m_closestHitFraction : r.m_hitFraction;
  }
};

}  // namespace

std::vector<RayHit> Physics::rayCastAll(const Ray& ray, const RayQuery& query) {
  return impl_->rayCast(ray, query, true);
}

std::optional<RayHit> Physics::rayCast(const Ray& ray, const RayQuery& query) {
  auto all = impl_->rayCast(ray, query, false);
  if (all.empty()) return std::nullopt;
  return all.front();
}

uint64_t Physics::steps() const { return impl_->steps; }
btDiscreteDynamicsWorld& Physics::bulletWorld() { return impl_->world; }

std::vector<RayHit> Physics::Impl::rayCast(const Ray& ray, const RayQuery& query, bool all) {
  pushPlacements();
  std::vector<RayHit> out;
  float len = glm::length(ray.direction);
  if (!(len > 0) || !std::isfinite(len)) return out;
  glm::vec3 dir = ray.direction / len;
  // No limit means: as far as anything in the world lies from the origin.
  float reach = query.maxDistance;
  if (!std::isfinite(reach)) {
    reach = 1.0f;
    for (auto& b : bodies) {
      if (b->plane) continue;
      btVector3 lo, hi;
      b->body->getAabb(lo, hi);
      glm::vec3 far = glm::max(glm::abs(gl(lo) - ray.origin), glm::abs(gl(hi) - ray.origin));
      reach = std::max(reach, glm::length(far) + 1.0f);
    }
  }
  if (reach <= 0) return out;
  RayHits hits(query, all);
  btVector3 from = bt(ray.origin), to = bt(ray.origin + dir * reach);
  world.rayTest(from, to, hits);
  for (size_t i = 0; i < hits.fractions.size(); ++i) {
    PhysicsBody* b = bodyOf(hits.fractions[i].second);
    RayHit h;
    h.collider = b->collider;
    h.distance = hits.fractions[i].first * reach;
    h.point = ray.origin + dir * h.distance;
    h.normal = glm::normalize(gl(hits.normals[i]));
    out.push_back(h);
  }
  for (auto& b : bodies) {
    if (!b->plane || (b->trigger && !query.includeTriggers)) continue;
    if (!query.tag.empty() && b->collider->tag() != query.tag) continue;
    const btTransform& t = b->body->getWorldTransform();
    glm::vec3 n = glm::normalize(gl(t.getBasis() * btVector3(0, 1, 0)));
    Plane p = Plane::through(gl(t.getOrigin()), n);
    // One-sided like the ground it stands for: met from above only.
    if (p.signedDistance(ray.origin) < 0 || glm::dot(dir, n) >= 0) continue;
    auto d = p.rayCast({ray.origin, dir});
    if (!d || *d > query.maxDistance) continue;
    out.push_back({b->collider, ray.origin + dir * *d, n, *d});
  }
  std::stable_sort(out.begin(), out.end(), [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
  if (all) {
    // A mesh is met once, where the ray first enters it.
    std::vector<RayHit> unique;
    for (auto& h : out)
      if (std::none_of(unique.begin(), unique.end(), [&](const RayHit& u) { return u.collider == h.collider; }))
        unique.push_back(h);
    return unique;
  }
  if (out.size() > 1) out.resize(1);
  return out;
}

}  // namespace cc
