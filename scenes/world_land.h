#pragma once
// The land the blocks stand on, made in code: a path that winds through the
// hundred blocks (from the start at the origin, row after row), a meadow that
// lies flat along the path and rises into gentle hills away from it and into
// high ground beyond the field, a sky dome with its gradient and a sun, and a
// ring of far hills. Heights and the path are plain functions, so the scene,
// its scenery and the tests agree on where the ground is. Main thread only
// for the pieces put in the scene; the functions are pure.

#include <glm/glm.hpp>
#include <vector>

#include "engine/engine.h"
#include "engine/media/media.h"
#include "engine/render/mesh.h"

namespace cc::land {

// Points along the path, about a metre apart, on the ground (y = 0).
const std::vector<glm::vec3>& pathPoints();
// How far (x, z) lies from the path, across the ground.
float distanceToPath(float x, float z);
// The ground's height at (x, z): 0 on and near the path and the blocks.
float height(float x, float z);

// The field where the blocks are, and the whole land around it.
struct Area {
  float minX, maxX, minZ, maxZ;
  bool contains(float x, float z) const { return x >= minX && x <= maxX && z >= minZ && z <= maxZ; }
};
Area field();
Area whole();

// The meadow's mesh (its picture coordinates span the whole land) and its
// picture: grass with patches, the path drawn on it.
Mesh groundMesh();
Picture groundPicture();
// A dome seen from inside, its picture coordinate v running from the zenith
// (0) to below the horizon (1), and the sky's picture for it.
Mesh skyDome(float radius);
Picture skyPicture();
// Low hills all round, far beyond the field.
Mesh farHills(float radius);

// Puts the sky, the sun and the far hills in the scene (unlit, clear of the
// fog), the sun where `lightTravels` comes from.
void addSky(Engine& e, const glm::vec3& lightTravels);

}  // namespace cc::land
