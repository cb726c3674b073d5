#include "effects/destroy_on_contact.h"

#include "engine/physics/collider.h"

namespace cc {

void removeAtOnce(Node& node) {
  node.setActive(false);  // its colliders and bodies leave the world now
  node.engine().destroy(node);
}

void DestroyOnInteraction::onCollisionBegan(const Collision& collision) {
  Collider* other = collision.collider.get();
  if (!other) return;
  const std::string& name = other->node().name();
  if (name == "Sphere" || name == "Tank") removeAtOnce(node());
}

void DestroyWhenEnter::onCollisionBegan(const Collision& collision) {
  Collider* other = collision.collider.get();
  if (other && other->tag() == "Selectable") removeAtOnce(other->node());
}

}  // namespace cc
