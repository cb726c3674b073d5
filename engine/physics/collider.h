#pragma once
// A collision shape at its node: box, sphere, capsule (along y), a static
// plane (through the node, facing its up) or a static triangle mesh. Its tag
// is its node's tag; a trigger collider stops nothing and reports bodies
// entering and leaving it instead. Without a RigidBody on the node it is
// static: it stays where its node is put (moving the node moves it, at the
// next physics step or query). The node's world scale scales the shape.
// Shape fields are read when the collider becomes live; after changing them
// on a live collider call shapeChanged(). Main thread only.
//
//   Node& block = engine.createNode("Blocco1");
//   auto& c = block.add<Collider>(Collider::box({1, 1, 1}));
//   c.isTrigger = true;  // block components get onTriggerEntered (physics_events.h)

#include <glm/glm.hpp>
#include <string>

#include "engine/component.h"
#include "engine/geometry.h"
#include "engine/render/mesh.h"

namespace cc {

namespace detail {
struct PhysicsBody;
// The world's object of a live collider; a copied collider starts without one.
struct BodyLink {
  PhysicsBody* body = nullptr;
  BodyLink() = default;
  BodyLink(const BodyLink&) {}
  BodyLink& operator=(const BodyLink&) { return *this; }
};
}  // namespace detail

class Collider : public Component {
 public:
  enum class Shape { Box, Sphere, Capsule, Plane, Mesh };

  Shape shape = Shape::Box;
  glm::vec3 center{0.0f};  // of the shape, in the node's space
  glm::vec3 size{1.0f};    // Box: full size along x, y, z
  float radius = 0.5f;     // Sphere, Capsule
  float height = 2.0f;     // Capsule: end to end, along y
  Mesh mesh;               // Mesh: null takes the node's MeshRenderer's mesh
  bool isTrigger = false;

  static Collider box(const glm::vec3& size, const glm::vec3& center = {});
  static Collider sphere(float radius, const glm::vec3& center = {});
  static Collider capsule(float radius, float height, const glm::vec3& center = {});
  static Collider plane();
  static Collider triangles(Mesh mesh);

  const std::string& tag() const;
  // The shape's box in world space (from the node's placement now).
  Bounds worldBounds() const;
  // Rebuilds the shape from the fields (a live collider only).
  void shapeChanged();

  void onEnable() override;
  void onDisable() override;
  static void describe(Describe<Collider>& d);

  detail::BodyLink link_;  // internal
};

}  // namespace cc
