#include "effects/spawn_point.h"

#include <cmath>
#include <random>

namespace cc {

float rangeIncluded(Random& random, float a, float b) {
  if (a > b) std::swap(a, b);
  if (a == b) return a;
  // The next float past b makes b itself one of the draws.
  return std::uniform_real_distribution<float>(a, std::nextafter(b, INFINITY))(random.generator());
}

SpawnPick pickSpawnPoint(Engine& engine, const Node& self, bool randomPosition, const Ref<Node>& area) {
  SpawnPick pick;
  const CubeDraw* draw = randomPosition && area ? area->get<CubeDraw>() : nullptr;
  if (!draw) {
    pick.point = self.worldPosition();
    return pick;
  }
  pick.fromArea = true;
  pick.bounds = SpawnBounds::of(*draw);
  Random& r = engine.random();
  const float x = rangeIncluded(r, pick.bounds.xMin, pick.bounds.xMax);
  const float y = rangeIncluded(r, pick.bounds.yMin, pick.bounds.yMax);
  const float z = rangeIncluded(r, pick.bounds.zMin, pick.bounds.zMax);
  pick.point = {x, y, z};
  return pick;
}

}  // namespace cc
