#pragma once
// CubePooler: when its scene starts it prepares hidden copies of each
// configured pool's template, kept under the pooler's object in one queue per
// tag; then every physics step it hands out one "Cube" at a spawn point (a
// random point of its CubeDraw area, or its own position). A handed-out
// object never returns to its queue, so a pool of 10 serves ten steps and
// then nothing more. The pooler made last is the engine's `Instance` (held by
// the engine, not by the program). Main thread only.
//
//   auto& pooler = node.add<CubePooler>();
//   pooler.pools.push_back({"Cube", cubeTemplate, 10});
//   pooler.cubeDraw = area;

#include <deque>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <string>
#include <vector>

#include "effects/pool.h"
#include "engine/engine.h"

namespace cc {

class CubePooler : public Component {
 public:
  // The pooler created last in this engine; null when none is live.
  static CubePooler* Instance(Engine& engine);

  int poolSize = 0;
  float upForce = 25;
  float sideForce = 7;
  bool forceActive = true;
  glm::vec3 force{0.0f};
  bool randomPosition = true;
  glm::vec3 positionSpawn{0.0f};
  Ref<Node> cubeDraw;
  float xMin = 0, xMax = 0, yMin = 0, yMax = 0, zMin = 0, zMax = 0;
  float startpoolSize = 0;
  std::vector<Pool> pools;
  std::map<std::string, std::deque<Ref<Node>>> poolDictionary;

  // The next object of the tag's queue, shown at `position` with `rotation`
  // under the pooler's object; null when no pool has the tag (a warning) or
  // its queue is used up (nothing logged).
  Node* SpawnFromPool(const std::string& tag, glm::vec3 position, glm::quat rotation);

  void onCreate() override;
  void onStart() override;
  void onPhysicsStep() override;
  static void describe(Describe<CubePooler>& d);

 private:
  bool warnedNoArea_ = false;
};

}  // namespace cc
