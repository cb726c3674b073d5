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

}  // namespace cc
