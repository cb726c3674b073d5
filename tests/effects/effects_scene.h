#pragma once
// Small 3D scenes for the effects tests: a camera looking straight down on a
// ground plane, pointer helpers and hidden templates.

#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"

namespace cc::testing {

// The screen's middle: straight below the camera.
inline glm::vec2 screenMiddle(Engine& e) { return glm::vec2(e.service<UIScreen>().size) * 0.5f; }

// A camera 20 units up, looking down, its top towards -z.
inline Camera& downCamera(Engine& e, glm::vec3 at = {0, 20, 0}) {
  Node& n = e.createNode("Camera");
  n.transform.position = at;
  n.transform.rotation = glm::quatLookAt(glm::vec3(0, -1, 0), glm::vec3(0, 0, -1));
  return n.add<Camera>();
}

inline Node& groundPlane(Engine& e, std::string tag = "Ground") {
  Node& n = e.createNode("Terreno");
  n.tag = std::move(tag);
  n.add<Collider>(Collider::plane());
  return n;
}

inline Node& boxAt(Engine& e, std::string name, glm::vec3 at, glm::vec3 size, std::string tag = {}) {
  Node& n = e.createNode(std::move(name));
  n.tag = std::move(tag);
  n.transform.position = at;
  n.add<Collider>(Collider::box(size));
  return n;
}

// A hidden template: a small dynamic cube.
inline Node& cubeTemplate(Engine& e, std::string name = "Cubo") {
  Node& n = e.createNode(std::move(name));
  n.add<Collider>(Collider::box({0.3f, 0.3f, 0.3f}));
  n.add<RigidBody>();
  n.setActive(false);
  return n;
}

inline int activeChildren(const Node& n) {
  int count = 0;
  for (size_t i = 0; i < n.childCount(); ++i) count += n.child(i).activeSelf() && !n.child(i).destroyed();
  return count;
}

}  // namespace cc::testing
