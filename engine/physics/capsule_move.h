#pragma once
// Internal to the physics folder: the steps of one CapsuleMover::move(), each
// on its own so a reader can follow the move and a test can try one step.
// A move is: push the capsule out of what it overlaps (recover), then one
// attempt: up by the rise and the step height, along the ground sliding on what
// it meets, down by what it stepped up and the fall; when stepping up put it on
// something it cannot stand on, a second attempt without stepping.
// Main thread only, during one move.

#include "engine/physics/capsule_mover.h"
#include "engine/physics/physics_internal.h"

namespace cc::detail {

class CapsuleMove {
 public:
  // What one sweep met: how far the capsule can go keeping its skin, and the surface.
  struct Hit {
    bool hit = false;
    float travel = 0;
    glm::vec3 normal{0.0f}, point{0.0f};
  };
  // What a move touched (CapsuleMover::Contact bits), the ground's normal, and
  // whether it came down on something too steep to stand on.
  struct Contacts {
    unsigned flags = CapsuleMover::None;
    glm::vec3 ground{0.0f};
    bool steepLanding = false;
  };

  CapsuleMove(Physics::Impl& world, PhysicsBody& self, float slopeLimit, float skinWidth);

  // Puts the capsule's centre at `centre`, for the sweeps that follow.
  void placeAt(const glm::vec3& centre);
  // The centre moved out of whatever the capsule overlaps (placed or moved into it by others).
  glm::vec3 recover(glm::vec3 centre);
  // The nearest solid surface moving the centre by `delta` from `from`; a surface within the skin counts.
  Hit sweep(const glm::vec3& from, const glm::vec3& delta);
  // Below (ground it can stand on), Above (a ceiling) or Sides, by the surface's normal.
  void classify(const glm::vec3& normal, Contacts& contacts) const;
  // Landing on an edge (a step's top corner) the contact leans, but the face beside it may be
  // level: a short ray just inside the edge tells, and gives that face's normal.
  bool levelBeside(const glm::vec3& centre, const glm::vec3& point, glm::vec3& normal);
  // Moves along `delta`, sliding along what it meets. Down: stops on ground it can stand on.
  glm::vec3 slide(glm::vec3 p, glm::vec3 delta, bool down, Contacts& contacts);
  // One try at the whole motion from `start`, stepping up by `stepUp` first.
  glm::vec3 attempt(const glm::vec3& start, const glm::vec3& motion, float stepUp, Contacts& contacts);

 private:
  Physics::Impl& world_;
  btCollisionObject* object_;
  btConvexShape* shape_;
  btQuaternion turn_;
  float cosLimit_;
  float skin_;
};

}  // namespace cc::detail
