#pragma once
// Small physics scenes for the physics tests: boxes, bodies and a recorder of
// the events a node gets.

#include <string>
#include <vector>

#include "engine/physics/capsule_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_events.h"
#include "engine/physics/rigid_body.h"
#include "engine/testing/test_game.h"

namespace cc::testing {

// A static box of `size` centred at `at`.
inline Node& staticBox(Engine& e, std::string name, glm::vec3 at, glm::vec3 size, std::string tag = {}) {
  Node& n = e.createNode(std::move(name));
  n.tag = std::move(tag);
  n.transform.position = at;
  n.add<Collider>(Collider::box(size));
  return n;
}

inline Node& dynamicBox(Engine& e, std::string name, glm::vec3 at, glm::vec3 size = {1, 1, 1}) {
  Node& n = staticBox(e, std::move(name), at, size);
  n.add<RigidBody>();
  return n;
}

inline Node& ground(Engine& e, std::string tag = "Ground") {
  Node& n = e.createNode("Ground");
  n.tag = std::move(tag);
  n.add<Collider>(Collider::plane());
  return n;
}

struct EventRecorder : Component, PhysicsListener, PointerListener {
  std::vector<std::string> events;  // "enter Other", "exit Other", "began Other", "ended Other"
  void onTriggerEntered(Collider& other) override { events.push_back("enter " + other.node().name()); }
  void onTriggerExited(Collider& other) override { events.push_back("exit " + other.node().name()); }
  void onCollisionBegan(const Collision& c) override { events.push_back("began " + c.collider->node().name()); }
  void onCollisionEnded(const Collision& c) override { events.push_back("ended " + c.collider->node().name()); }
  void onPointerEntered() override { events.push_back("pointer entered"); }
  void onPointerOver() override { events.push_back("pointer over"); }
  void onPointerExited() override { events.push_back("pointer exited"); }
  size_t count(const std::string& e) const { return size_t(std::count(events.begin(), events.end(), e)); }
};

}  // namespace cc::testing
