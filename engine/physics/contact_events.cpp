// The events of the physics world: contacts that began or ended in a step,
// and the pointer over colliders through the main camera.
#include <algorithm>

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_events.h"
#include "engine/physics/physics_internal.h"
#include "engine/render/camera.h"

namespace cc {

using namespace detail;

namespace {

constexpr float kTouching = 0.005f;  // a contact point this close counts as touching

// Calls fn on every live listener of type L among the node's components.
template <class L, class Fn>
void notify(Engine& e, Node& n, Fn fn) {
  std::vector<Ref<Component>> comps;
  for (auto& c : n.components()) comps.emplace_back(c.get());
  for (auto& ref : comps) {
    Component* c = ref.get();
    if (!c || !c->isLive()) continue;
    if (auto* l = dynamic_cast<L*>(c)) e.guard(*c, [&] { fn(*l); });
  }
}

struct Event {
  enum Kind { TriggerEntered, TriggerExited, CollisionBegan, CollisionEnded } kind;
  Ref<Collider> self, other;
  Collision collision;  // for self
};

Collision collisionFor(PhysicsBody& other, const glm::vec3& point, const glm::vec3& normal, const glm::vec3& rel) {
  Collision c;
  c.collider = other.collider;
  if (other.kind == BodyKind::Dynamic || other.kind == BodyKind::Kinematic) c.body = other.rigid;
  c.point = point;
  c.normal = normal;
  c.relativeVelocity = rel;
  return c;
}

// The closest point of a manifold that counts as touching; -1 when none does.
int touchingPoint(const btPersistentManifold& m) {
  int best = -1;
  for (int j = 0; j < m.getNumContacts(); ++j)
    if (m.getContactPoint(j).getDistance() < kTouching &&
        (best < 0 || m.getContactPoint(j).getDistance() < m.getContactPoint(best).getDistance()))
      best = j;
  return best;
}

// Whether any point of a manifold counts as touching.
bool touching(const btPersistentManifold& m) {
  for (int j = 0; j < m.getNumContacts(); ++j)
    if (m.getContactPoint(j).getDistance() < kTouching) return true;
  return false;
}

}  // namespace

bool Physics::Impl::sameTouchingAsLastStep() {
  if (!lastTouchingKnown) return false;
  const int count = dispatcher.getNumManifolds();
  size_t k = 0;
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (!touching(*m)) continue;
    if (k == lastTouching.size() || lastTouching[k].first != m->getBody0() || lastTouching[k].second != m->getBody1())
      return false;
    ++k;
  }
  return k == lastTouching.size();
}

void Physics::Impl::contactEvents() {
  // The world keeps its manifolds in a steady order: the very objects touching
  // in the very order of the last step mean that nothing began or ended.
  // (Objects are told apart by address: a removal, after which another could
  // take the same address, forgets the last step's.)
  if (sameTouchingAsLastStep()) return;
  lastTouching.clear();
  lastTouchingKnown = true;
  std::vector<FoundContact>& now = found;
  now.clear();
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int best = touchingPoint(*m);
    if (best < 0) continue;
    lastTouching.emplace_back(m->getBody0(), m->getBody1());
    PhysicsBody *a = bodyOf(m->getBody0()), *b = bodyOf(m->getBody1());
    if (!a || !b) continue;
    const btManifoldPoint& p = m->getContactPoint(best);
    glm::vec3 normal = gl(p.m_normalWorldOnB);
    if (a->id > b->id) {
      std::swap(a, b);
      normal = -normal;
    }
    now.push_back({{a->id, b->id, a, b, a->trigger || b->trigger}, gl(p.getPositionWorldOnB()), normal});
  }
  std::sort(now.begin(), now.end(), [](const FoundContact& x, const FoundContact& y) { return x.touch < y.touch; });
  now.erase(std::unique(now.begin(), now.end(),
                        [](const FoundContact& x, const FoundContact& y) {
                          return x.touch.a == y.touch.a && x.touch.b == y.touch.b;
                        }),
            now.end());

  std::vector<Event> events;
  auto velocityOf = [](PhysicsBody* b) { return gl(b->body->getLinearVelocity()); };
  auto both = [&](Event::Kind kind, PhysicsBody* a, PhysicsBody* b, glm::vec3 point, glm::vec3 normalOnB) {
    // normalOnB points from b towards a.
    glm::vec3 rel = velocityOf(b) - velocityOf(a);
    events.push_back({kind, a->collider, b->collider, collisionFor(*b, point, normalOnB, rel)});
    events.push_back({kind, b->collider, a->collider, collisionFor(*a, point, -normalOnB, -rel)});
  };
  // Both lists are sorted: walk them together.
  std::vector<TouchingPair>& next = nextTouches;
  next.clear();
  size_t i = 0, j = 0;
  while (i < now.size() || j < touches.size()) {
    bool takeNew = j == touches.size() || (i < now.size() && now[i].touch < touches[j]);
    bool takeOld = i == now.size() || (j < touches.size() && touches[j] < now[i].touch);
    if (takeNew) {
      const FoundContact& f = now[i++];
      both(f.touch.trigger ? Event::TriggerEntered : Event::CollisionBegan, f.touch.bodyA, f.touch.bodyB, f.point,
           f.normalOnB);
      next.push_back(f.touch);
    } else if (takeOld) {
      const TouchingPair& t = touches[j++];
      both(t.trigger ? Event::TriggerExited : Event::CollisionEnded, t.bodyA, t.bodyB, {}, {});
    } else {
      next.push_back(now[i++].touch);
      ++j;
    }
  }
  touches.swap(next);

  // Listeners may deactivate or destroy what they touch: every event checks its colliders are still there.
  for (Event& ev : events) {
    Collider* self = ev.self.get();
    Collider* other = ev.other.get();
    if (!self || !other) continue;
    switch (ev.kind) {
      case Event::TriggerEntered:
        notify<PhysicsListener>(engine, self->node(), [&](PhysicsListener& l) { l.onTriggerEntered(*other); });
        break;
      case Event::TriggerExited:
        notify<PhysicsListener>(engine, self->node(), [&](PhysicsListener& l) { l.onTriggerExited(*other); });
        break;
      case Event::CollisionBegan:
        notify<PhysicsListener>(engine, self->node(), [&](PhysicsListener& l) { l.onCollisionBegan(ev.collision); });
        break;
      case Event::CollisionEnded:
        notify<PhysicsListener>(engine, self->node(), [&](PhysicsListener& l) { l.onCollisionEnded(ev.collision); });
        break;
    }
  }
}

void Physics::Impl::pointerEvents() {
  Camera* camera = Camera::main(engine);
  Collider* over = nullptr;
  if (camera && !bodies.empty()) {
    RayQuery q;
    q.includeTriggers = true;
    auto hits = rayCast(camera->screenPointToRay(engine.service<Input>().pointerPosition()), q, false);
    if (!hits.empty()) over = hits.front().collider.get();
  }
  Collider* was = hovered.get();
  if (over != was) {
    if (was) notify<PointerListener>(engine, was->node(), [](PointerListener& l) { l.onPointerExited(); });
    hovered = over;
    if (over) notify<PointerListener>(engine, over->node(), [](PointerListener& l) { l.onPointerEntered(); });
  }
  if (over) notify<PointerListener>(engine, over->node(), [](PointerListener& l) { l.onPointerOver(); });
}

}  // namespace cc
