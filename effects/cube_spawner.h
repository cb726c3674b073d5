#pragma once
// CubeSpawner: keeps `numberOfObjects` live cubes. Every physics step it
// makes copies of its template at spawn points (a random point of its
// CubeDraw area, or its own position) under its own object until its list
// holds that many (a fractional target rounds up: 2.5 keeps three), launching
// each with a random velocity: across in [-sideForce, sideForce], up in
// [upForce / 2, upForce]. Then it walks its list once and drops entries whose
// cube has been destroyed; the entry that slides into a dropped one's place
// waits for the next step. Main thread only.

#include <glm/glm.hpp>
#include <vector>

#include "engine/engine.h"

namespace cc {

class CubeSpawner : public Component {
 public:
  Ref<Node> cubeTemplate;
  Ref<Node> cubeInstance;
  std::vector<Ref<Node>> cubeArray;
  float numberOfObjects = 0;
  float upForce = 25;
  float sideForce = 7;
  bool forceActive = true;
  glm::vec3 force{0.0f};
  bool randomPosition = true;
  glm::vec3 positionSpawn{0.0f};
  Ref<Node> cubeDraw;
  float xMin = 0, xMax = 0, yMin = 0, yMax = 0, zMin = 0, zMax = 0;

  void onPhysicsStep() override;
  static void describe(Describe<CubeSpawner>& d);

 private:
  bool warnedNoTemplate_ = false, warnedNoArea_ = false;
};

}  // namespace cc
