#include "engine/physics/collider.h"

#include "engine/engine.h"

namespace cc {

Collider Collider::box(const glm::vec3& s, const glm::vec3& c) {
  Collider k;
  k.shape = Shape::Box;
  k.size = s;
  k.center = c;
  return k;
}
Collider Collider::sphere(float r, const glm::vec3& c) {
  Collider k;
  k.shape = Shape::Sphere;
  k.radius = r;
  k.center = c;
  return k;
}
Collider Collider::capsule(float r, float h, const glm::vec3& c) {
  Collider k;
  k.shape = Shape::Capsule;
  k.radius = r;
  k.height = h;
  k.center = c;
  return k;
}
Collider Collider::plane() {
  Collider k;
  k.shape = Shape::Plane;
  return k;
}
Collider Collider::triangles(Mesh m) {
  Collider k;
  k.shape = Shape::Mesh;
  k.mesh = std::move(m);
  return k;
}

const std::string& Collider::tag() const { return node().tag; }

Bounds Collider::worldBounds() const { return {}; }
void Collider::shapeChanged() {}
void Collider::onEnable() {}
void Collider::onDisable() {}

void Collider::describe(Describe<Collider>& d) {
  d.name("Collider")
      .field("center", &Collider::center)
      .field("size", &Collider::size)
      .field("radius", &Collider::radius)
      .field("height", &Collider::height)
      .field("mesh", &Collider::mesh)
      .field("isTrigger", &Collider::isTrigger);
}

}  // namespace cc
