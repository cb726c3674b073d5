#include "engine/physics/collider.h"

#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_internal.h"
#include "engine/render/mesh_renderer.h"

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

Bounds Collider::worldBounds() const {
  Bounds local;
  switch (shape) {
    case Shape::Box:
      local = {center - size * 0.5f, center + size * 0.5f};
      break;
    case Shape::Sphere:
      local = {center - glm::vec3(radius), center + glm::vec3(radius)};
      break;
    case Shape::Capsule: {
      glm::vec3 half{radius, std::max(radius, height / 2), radius};
      local = {center - half, center + half};
      break;
    }
    case Shape::Plane: {
      constexpr float kFar = 1e6f;
      local = {glm::vec3(-kFar, 0, -kFar), glm::vec3(kFar, 0, kFar)};
      break;
    }
    case Shape::Mesh: {
      Mesh m = mesh;
      if (!m)
        if (auto* r = node().get<MeshRenderer>()) m = r->mesh;
      if (m) local = m->bounds;
      break;
    }
  }
  return local.transformed(node().worldMatrix());
}

void Collider::shapeChanged() {
  if (link_.body) engine().service<Physics>().impl().add(*this);
}

void Collider::onEnable() { engine().service<Physics>().impl().add(*this); }

void Collider::onDisable() {
  if (auto* p = engine().findService<Physics>()) p->impl().remove(*this);
}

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
