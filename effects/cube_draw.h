#pragma once
// CubeDraw: marks a spawn area with the box of its object's collider. It
// keeps the box's eight corners and the centres of its six faces in its
// fields; the pooler and the spawner read x of `xMin` and `xMax`, y of `yMin`
// and `yMax`, z of `zMin` and `zMax` (`zMin` lies on the face of larger z,
// `zMax` on the smaller). The box is measured when the component is created
// (after its scene is built) and again on measure(); with `disableOnStart`
// the object hides itself when its scene starts and the box stays stored.
// Main thread only.

#include <glm/glm.hpp>

#include "engine/engine.h"
#include "engine/geometry.h"

namespace cc {

class CubeDraw : public Component {
 public:
  glm::vec3 boundPoint1{0.0f}, boundPoint2{0.0f}, boundPoint3{0.0f}, boundPoint4{0.0f};
  glm::vec3 boundPoint5{0.0f}, boundPoint6{0.0f}, boundPoint7{0.0f}, boundPoint8{0.0f};
  glm::vec3 xMin{0.0f}, xMax{0.0f}, yMin{0.0f}, yMax{0.0f}, zMin{0.0f}, zMax{0.0f};
  float nodeCubeSize = 0.2f;
  float nodePlaneSize = 2.0f;
  glm::vec3 nodeCube{0.0f};
  bool facePlane = false;
  bool disableOnStart = false;

  void onCreate() override;
  void onStart() override;
  // Stores the world-space box of the object's collider; false (nothing
  // changed) when the object has no collider.
  bool measure();
  // Stores the corners and face centres of a box, lower corner lo, upper hi.
  void store(const glm::vec3& lo, const glm::vec3& hi);
  static void describe(Describe<CubeDraw>& d);
};

// The area bounds a pooler or spawner reads from a CubeDraw.
struct SpawnBounds {
  float xMin = 0, xMax = 0, yMin = 0, yMax = 0, zMin = 0, zMax = 0;
  static SpawnBounds of(const CubeDraw& area);
};

}  // namespace cc
