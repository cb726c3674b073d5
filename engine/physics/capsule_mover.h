#pragma once
// Moves a character's capsule through the physics world without falling
// through or into anything: move() sweeps the capsule, slides it along what
// it hits, climbs steps up to stepHeight, walks slopes up to slopeLimit and
// not steeper ones, and tells from the contacts of that move whether the
// capsule stands on ground. The capsule is a collider too (tag and triggers
// as for Collider): triggers see it, rays hit it, dynamic bodies bump into
// it; it does not push them. Gravity is the caller's: a walking controller
// moves down a little every frame and so stays grounded. Main thread only.
//
//   auto& mover = player.add<CapsuleMover>();
//   velocity.y -= gravity * dt;
//   mover.move(velocity * dt);
//   if (mover.grounded()) velocity.y = 0;

#include <glm/glm.hpp>

#include "engine/physics/collider.h"

namespace cc {

class CapsuleMover : public Collider {
 public:
  enum Contact : unsigned { None = 0, Below = 1, Sides = 2, Above = 4 };

  CapsuleMover();

  float stepHeight = 0.3f;
  float slopeLimit = 45.0f;  // degrees from level ground
  float skinWidth = 0.02f;   // gap kept to surfaces

  // Moves by `motion` (world units) and returns the contacts of this move (Contact bits).
  unsigned move(const glm::vec3& motion);
  // Ground contact in the last move: something below with a slope the capsule can stand on.
  bool grounded() const { return (contacts_ & Below) != 0; }
  unsigned contacts() const { return contacts_; }
  // The ground's normal in the last move; zero when not grounded.
  glm::vec3 groundNormal() const { return groundNormal_; }
  // How far the last move went, over the frame's time.
  glm::vec3 velocity() const { return velocity_; }

  static void describe(Describe<CapsuleMover>& d);

 private:
  unsigned contacts_ = None;
  glm::vec3 groundNormal_{0.0f}, velocity_{0.0f};
};

}  // namespace cc
