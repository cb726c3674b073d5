#include "engine/physics/capsule_mover.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/physics/capsule_move.h"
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

namespace detail {

CapsuleMove::CapsuleMove(Physics::Impl& world, PhysicsBody& self, float slopeLimit, float skinWidth)
    : world_(world),
      object_(self.body.get()),
      shape_(static_cast<btConvexShape*>(self.shape.get())),
      turn_(object_->getWorldTransform().getRotation()),
      cosLimit_(std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)))),
      skin_(std::max(1e-4f, skinWidth)) {}

void CapsuleMove::placeAt(const glm::vec3& centre) {
  object_->setWorldTransform(btTransform(turn_, bt(centre)));
  world_.world.updateSingleAabb(object_);
}

glm::vec3 CapsuleMove::recover(glm::vec3 centre) {
  for (int i = 0; i < 4; ++i) {
    placeAt(centre);
    Overlaps o(object_);
    world_.world.contactTest(object_, o);
    if (glm::length(o.push) < kTiny) break;
    centre += o.push;
  }
  return centre;
}

CapsuleMove::Hit CapsuleMove::sweep(const glm::vec3& from, const glm::vec3& delta) {
  Hit h;
  const float len = glm::length(delta);
  if (len < kTiny) return h;
  const glm::vec3 dir = delta / len;
  // Cast a skin further than asked: a surface within the skin counts as touched.
  const btTransform a(turn_, bt(from)), b(turn_, bt(from + dir * (len + skin_)));
  SweepHit cb(object_, a.getOrigin(), b.getOrigin());
  world_.world.convexSweepTest(shape_, a, b, cb, 0);
  if (!cb.hasHit()) {
    h.travel = len;
    return h;
  }
  h.hit = true;
  h.normal = glm::normalize(gl(cb.m_hitNormalWorld));
  h.point = gl(cb.m_hitPointWorld);
  h.travel = std::clamp(float(cb.m_closestHitFraction) * (len + skin_) - skin_, 0.0f, len);
  return h;
}

void CapsuleMove::classify(const glm::vec3& n, Contacts& contacts) const {
  if (n.y >= cosLimit_) {
    contacts.flags |= CapsuleMover::Below;
    contacts.ground = n;
  } else if (n.y < -0.5f) {
    contacts.flags |= CapsuleMover::Above;
  } else {
    contacts.flags |= CapsuleMover::Sides;
  }
}

bool CapsuleMove::levelBeside(const glm::vec3& centre, const glm::vec3& point, glm::vec3& normal) {
  const glm::vec3 up{0, 1, 0};
  const glm::vec3 in{centre.x - point.x, 0, centre.z - point.z};
  if (glm::length(in) < kTiny) return false;
  const glm::vec3 from = point + glm::normalize(in) * std::min(0.05f, glm::length(in)) + up * 0.1f;
  btCollisionWorld::ClosestRayResultCallback ray(bt(from), bt(from - up * 0.2f));
  ray.m_collisionFilterMask = btBroadphaseProxy::AllFilter;
  world_.world.rayTest(bt(from), bt(from - up * 0.2f), ray);
  if (!ray.hasHit() || ray.m_collisionObject == object_ || !ray.m_collisionObject->hasContactResponse()) return false;
  normal = glm::normalize(gl(ray.m_hitNormalWorld));
  return normal.y >= cosLimit_;
}

glm::vec3 CapsuleMove::slide(glm::vec3 p, glm::vec3 delta, bool down, Contacts& contacts) {
  const glm::vec3 wanted = delta;
  for (int i = 0; i < kSlideSteps && glm::length(delta) > kTiny; ++i) {
    const Hit h = sweep(p, delta);
    const float len = glm::length(delta);
    const glm::vec3 dir = delta / len;
    p += dir * h.travel;
    if (!h.hit) break;
    glm::vec3 level;
    if (down && h.normal.y < cosLimit_ && h.normal.y > 0 && levelBeside(p, h.point, level)) {
      contacts.flags |= CapsuleMover::Below;
      contacts.ground = level;
      break;
    }
    classify(h.normal, contacts);
    const bool walkable = h.normal.y >= cosLimit_;
    if (down && walkable) break;
    if (down) contacts.steepLanding = true;
    glm::vec3 n = h.normal;
    if (!down && !walkable) {  // too steep (or a ceiling): a wall, so it does not lift or press the capsule
      const glm::vec3 flat{n.x, 0, n.z};
      if (glm::length(flat) > 1e-3f) n = glm::normalize(flat);
    }
    const glm::vec3 rest = dir * (len - h.travel);
    delta = rest - n * glm::dot(rest, n);
    if (glm::dot(delta, wanted) <= 0) break;  // would turn back: stop in the corner
  }
  return p;
}

glm::vec3 CapsuleMove::attempt(const glm::vec3& start, const glm::vec3& motion, float stepUp, Contacts& contacts) {
  const glm::vec3 up{0, 1, 0};
  const glm::vec3 side = motion - up * motion.y;
  const float rise = std::max(motion.y, 0.0f), fall = std::max(-motion.y, 0.0f);
  glm::vec3 p = start;
  // Up: the rise and, walking from the ground, room to step over low obstacles.
  if (rise + stepUp > 0) {
    const Hit h = sweep(p, up * (rise + stepUp));
    p += up * h.travel;
    if (h.hit) classify(h.normal, contacts);
  }
  const float stepped = std::max(0.0f, (p.y - start.y) - rise);
  p = slide(p, side, false, contacts);
  // Down: back by what was stepped up, plus the fall.
  if (stepped + fall > 0) p = slide(p, -up * (stepped + fall), true, contacts);
  return p;
}

}  // namespace detail

unsigned CapsuleMover::move(const glm::vec3& motion) {
  Physics::Impl& world = engine().service<Physics>().impl();
  PhysicsBody* self = link_.body;
  const glm::vec3 startFeet = node().worldPosition();
  const bool wasGrounded = grounded();
  contacts_ = None;
  groundNormal_ = glm::vec3(0.0f);
  const double dt = engine().time().delta();
  if (!self || !isLive()) {  // not in the world: nothing to meet
    node().setWorldPosition(startFeet + motion);
    velocity_ = dt > 0 ? motion / float(dt) : glm::vec3(0.0f);
    return contacts_;
  }
  world.pushPlacements();
  detail::CapsuleMove steps(world, *self, slopeLimit, skinWidth);
  const glm::vec3 offset = self->offset;
  const glm::vec3 start = steps.recover(startFeet + offset);
  const glm::vec3 side{motion.x, 0, motion.z};
  // Steps are climbed walking on the ground, never in the air.
  const float stepUp = wasGrounded && glm::length(side) > kTiny ? std::max(0.0f, stepHeight) : 0.0f;
  detail::CapsuleMove::Contacts contacts;
  glm::vec3 end = steps.attempt(start, motion, stepUp, contacts);
  if (stepUp > 0 && (contacts.steepLanding || !(contacts.flags & Below)) && end.y > start.y + kTiny) {
    // Stepping put it on something it cannot stand on: walk without stepping instead.
    contacts = {};
    end = steps.attempt(start, motion, 0.0f, contacts);
  }
  steps.placeAt(end);
  contacts_ = contacts.flags;
  groundNormal_ = (contacts.flags & Below) ? contacts.ground : glm::vec3(0.0f);
  node().setWorldPosition(end - offset);
  world.markSynced(*self);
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
