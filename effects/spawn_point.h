#pragma once
// The spawn point the pooler and the spawner share: a uniform random point
// of the area that a CubeDraw marks (bounds included; drawn x, then y, then
// z), or the component's own position. Main thread only.

#include <glm/glm.hpp>

#include "effects/cube_draw.h"
#include "engine/engine.h"

namespace cc {

// A number from a to b, both ends included (either may be the larger).
float rangeIncluded(Random& random, float a, float b);

struct SpawnPick {
  glm::vec3 point{0.0f};
  bool fromArea = false;  // false: the area was asked for but there was none, or not asked for
  SpawnBounds bounds;     // read from the area when fromArea
};

// With `randomPosition`, a point of `area`'s CubeDraw; otherwise, or when
// `area` carries no CubeDraw, the position of `self`.
SpawnPick pickSpawnPoint(Engine& engine, const Node& self, bool randomPosition, const Ref<Node>& area);

// Where a spawner's next cube starts. Like the spawner's own fields say, the
// area's bounds and the point are kept on it; a missing area is warned of once.
template <class Spawner>
glm::vec3 nextSpawnPoint(Spawner& s, bool& warnedNoArea) {
  const SpawnPick pick = pickSpawnPoint(s.engine(), s.node(), s.randomPosition, s.cubeDraw);
  if (pick.fromArea) {
    s.xMin = pick.bounds.xMin, s.xMax = pick.bounds.xMax;
    s.yMin = pick.bounds.yMin, s.yMax = pick.bounds.yMax;
    s.zMin = pick.bounds.zMin, s.zMax = pick.bounds.zMax;
  } else if (s.randomPosition && !warnedNoArea) {
    warnedNoArea = true;
    s.engine().log().warning(s.label() + ": no CubeDraw area; cubes start at its own position.");
  }
  return s.positionSpawn = pick.point;
}

}  // namespace cc
