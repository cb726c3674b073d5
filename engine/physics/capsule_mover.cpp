#include "engine/physics/capsule_mover.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/physics/physics_internal.h"

namespace cc {

using namespace detail;

namespace {

constexpr int kSlideSteps = 4;
constexpr float kTiny = 1e-6f;

// The nearest solid surface the capsule would meet moving from -> to, skipping
// itself, triggers and surfaces it is leaving.
struct SweepHit : btCollisionWorld::ClosestConvexResultCallback {
  const btCollisionObject* self;
  btVector3 dir;
  SweepHit(const btCollisionObject* s, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), self(s), dir((to - from).normalized()) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o != self && o->hasContactResponse();
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(dir) >= -1e-4f) return 1;  // moving away from it, or along it
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

// Contacts where the capsule overlaps something solid, to push it out.
struct Overlaps : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self;
  glm::vec3 push{0.0f};
  explicit Overlaps(const btCollisionObject* s) : self(s) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o != self && o->hasContactResponse();
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    float depth = -float(cp.getDistance());
    if (depth <= 0) return 0;
    glm::vec3 n = gl(cp.m_normalWorldOnB);  // from B towards A
    if (a->getCollisionObject() != self) n = -n;
    glm::vec3 p = n * depth;
    // The deepest push along each axis, so two overlaps along one side do not add up.
    for (int i = 0; i < 3; ++i)
      if (std::abs(p[i]) > std::abs(push[i])) push[i] = p[i];
    return 0;
  }
};

}  // namespace

CapsuleMover::CapsuleMover() {
  shape = Shape::Capsule;
  radius = 0.5f;
  height = 2.0f;
  center = {0, 1, 0};
}

unsigned CapsuleMover::move(const glm::vec3& motion) {
  Physics::Impl& world = engine().service<Physics>().impl();
  PhysicsBody* self = link_.body;
  glm::vec3 startFeet = node().worldPosition();
  const bool wasGrounded = grounded();
  contacts_ = None;
  groundNormal_ = glm::vec3(0.0f);
  if (!self || !isLive()) {  // not in the world: nothing to meet
    node().setWorldPosition(startFeet + motion);
    double dt = engine().time().delta();
    velocity_ = dt > 0 ? motion / float(dt) : glm::vec3(0.0f);
    return contacts_;
  }
  world.pushPlacements();
  auto* shapeOf = static_cast<btConvexShape*>(self->shape.get());
  btCollisionObject* object = self->body.get();
  const btQuaternion turn = object->getWorldTransform().getRotation();
  const float cosLimit = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));
  const glm::vec3 up{0, 1, 0};
  const float skin = std::max(1e-4f, skinWidth);

  auto placeAt = [&](const glm::vec3& centre) {
    btTransform t(turn, bt(centre));
    object->setWorldTransform(t);
    world.world.updateSingleAabb(object);
  };
  // Pushes the capsule out of what it overlaps (placed or moved into it by others).
  auto recover = [&](glm::vec3 centre) {
    for (int i = 0; i < 4; ++i) {
      placeAt(centre);
      Overlaps o(object);
      world.world.contactTest(object, o);
      if (glm::length(o.push) < kTiny) break;
      centre += o.push;
    }
    return centre;
  };

  struct Hit {
    bool hit = false;
    float travel = 0;  // how far the capsule can go, keeping its skin
    glm::vec3 normal{0.0f}, point{0.0f};
  };
  auto sweep = [&](const glm::vec3& from, const glm::vec3& delta) {
    Hit h;
    float len = glm::length(delta);
    if (len < kTiny) return h;
    glm::vec3 dir = delta / len;
    // Cast a skin further than asked: a surface within the skin counts as touched.
    btTransform a(turn, bt(from)), b(turn, bt(from + dir * (len + skin)));
    SweepHit cb(object, a.getOrigin(), b.getOrigin());
    world.world.convexSweepTest(shapeOf, a, b, cb, 0);
    if (!cb.hasHit()) {
      h.travel = len;
      return h;
    }
    h.hit = true;
    h.normal = glm::normalize(gl(cb.m_hitNormalWorld));
    h.point = gl(cb.m_hitPointWorld);
    h.travel = std::clamp(float(cb.m_closestHitFraction) * (len + skin) - skin, 0.0f, len);
    return h;
  };
  auto classify = [&](const glm::vec3& n, unsigned& flags, glm::vec3& ground) {
    if (n.y >= cosLimit) {
      flags |= Below;
      ground = n;
    } else if (n.y < -0.5f) {
      flags |= Above;
    } else {
      flags |= Sides;
    }
  };
  // Landing on an edge (a step's top corner) the contact leans, but the face beside it may be
  // level: a short ray just inside the edge tells.
  auto levelBeside = [&](const glm::vec3& centre, const glm::vec3& point, glm::vec3& normal) {
    glm::vec3 in{centre.x - point.x, 0, centre.z - point.z};
    if (glm::length(in) < kTiny) return false;
    glm::vec3 from = point + glm::normalize(in) * std::min(0.05f, glm::length(in)) + up * 0.1f;
    btCollisionWorld::ClosestRayResultCallback ray(bt(from), bt(from - up * 0.2f));
    ray.m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    world.world.rayTest(bt(from), bt(from - up * 0.2f), ray);
    if (!ray.hasHit() || ray.m_collisionObject == object || !ray.m_collisionObject->hasContactResponse()) return false;
    normal = glm::normalize(gl(ray.m_hitNormalWorld));
    return normal.y >= cosLimit;
  };
  // Moves along delta, sliding along what it meets. Down: stops on ground it can stand on.
  auto slide = [&](glm::vec3 p, glm::vec3 delta, bool down, unsigned& flags, glm::vec3& ground, bool* landedSteep) {
    glm::vec3 wanted = delta;
    for (int i = 0; i < kSlideSteps && glm::length(delta) > kTiny; ++i) {
      Hit h = sweep(p, delta);
      float len = glm::length(delta);
      glm::vec3 dir = delta / len;
      p += dir * h.travel;
      if (!h.hit) break;
      glm::vec3 level;
      if (down && h.normal.y < cosLimit && h.normal.y > 0 && levelBeside(p, h.point, level)) {
        flags |= Below;
        ground = level;
        break;
      }
      classify(h.normal, flags, ground);
      bool walkable = h.normal.y >= cosLimit;
      if (down && walkable) break;
      if (down && landedSteep) *landedSteep = true;
      glm::vec3 n = h.normal;
      if (!down && !walkable) {  // too steep (or a ceiling): a wall, so it does not lift or press the capsule
        glm::vec3 flat{n.x, 0, n.z};
        if (glm::length(flat) > 1e-3f) n = glm::normalize(flat);
      }
      glm::vec3 rest = dir * (len - h.travel);
      delta = rest - n * glm::dot(rest, n);
      if (glm::dot(delta, wanted) <= 0) break;  // would turn back: stop in the corner
    }
    return p;
  };

  const glm::vec3 offset = self->offset;
  const glm::vec3 start = recover(startFeet + offset);
  const glm::vec3 side = motion - up * motion.y;
  const float rise = std::max(motion.y, 0.0f), fall = std::max(-motion.y, 0.0f);

  auto attempt = [&](float stepUp, unsigned& flags, glm::vec3& ground, bool& steepLanding) {
    glm::vec3 p = start;
    // Up: the rise and, walking from the ground, room to step over low obstacles.
    if (rise + stepUp > 0) {
      Hit h = sweep(p, up * (rise + stepUp));
      p += up * h.travel;
      if (h.hit) classify(h.normal, flags, ground);
    }
    float stepped = std::max(0.0f, (p.y - start.y) - rise);
    p = slide(p, side, false, flags, ground, nullptr);
    // Down: back by what was stepped up, plus the fall.
    if (stepped + fall > 0) p = slide(p, -up * (stepped + fall), true, flags, ground, &steepLanding);
    return p;
  };

  unsigned flags = None;
  glm::vec3 ground{0.0f};
  bool steep = false;
  const float stepUp = wasGrounded && glm::length(side) > kTiny ? std::max(0.0f, stepHeight) : 0.0f;
  glm::vec3 end = attempt(stepUp, flags, ground, steep);
  if (stepUp > 0 && (steep || !(flags & Below)) && end.y > start.y + kTiny) {
    // Stepping put it on something it cannot stand on: walk without stepping instead.
    flags = None;
    ground = glm::vec3(0.0f);
    steep = false;
    end = attempt(0.0f, flags, ground, steep);
  }
  placeAt(end);
  contacts_ = flags;
  groundNormal_ = (flags & Below) ? ground : glm::vec3(0.0f);
  node().setWorldPosition(end - offset);
  world.markSynced(*self);
  double dt = engine().time().delta();
  velocity_ = dt > 0 ? (end - start) / float(dt) : glm::vec3(0.0f);
  return contacts_;
}

void CapsuleMover::describe(Describe<CapsuleMover>& d) {
  d.name("CapsuleMover")
      .inherit<Collider>()
      .field("stepHeight", &CapsuleMover::stepHeight)
      .field("slopeLimit", &CapsuleMover::slopeLimit)
      .field("skinWidth", &CapsuleMover::skinWidth);
}

}  // namespace cc
