#pragma once
// Meshes: triangles with normals and picture coordinates, shared by every
// renderer and collider that uses them. Made in code (box, plane, sphere,
// capsule and the rounded box of the world's blocks) or read from glTF files
// (gltf.h). Share one Mesh among the renderers that draw the same shape: the
// renderer draws renderers of one mesh and one material together, instanced,
// and knows them as the same by the pointer. Immutable once made; any thread.
//
//   Mesh block = meshes::roundedBox({1, 1, 1}, 0.12f);
//   for (auto* n : blocks) n->add<MeshRenderer>(block, stone);

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace cc {

struct MeshVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};  // v = 0 is the picture's top row
};

struct MeshData {
  std::string name;
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside
  Bounds bounds;                  // of the vertices, in the mesh's own space
};
using Mesh = std::shared_ptr<const MeshData>;

namespace meshes {
// Centred on the origin unless said otherwise; y is up.
Mesh box(const glm::vec3& size = {1, 1, 1});
// Lies in the x-z plane facing up.
Mesh plane(const glm::vec2& size = {10, 10}, int divisions = 1);
Mesh sphere(float radius = 0.5f, int segments = 24);
// Along y, `height` from end to end (at least 2 * radius).
Mesh capsule(float radius = 0.5f, float height = 2.0f, int segments = 16);
// A box whose edges and corners are rounded with `radius` (clamped to half the
// smallest side), `segments` steps per quarter circle.
Mesh roundedBox(const glm::vec3& size = {1, 1, 1}, float radius = 0.1f, int segments = 4);
// Any triangles; normals are computed per face when `normals` is empty. An
// index past the positions gives an empty mesh; a last incomplete triangle is dropped.
Mesh fromTriangles(std::string name, std::vector<glm::vec3> positions, std::vector<uint32_t> indices,
                   std::vector<glm::vec3> normals = {}, std::vector<glm::vec2> uvs = {});
}  // namespace meshes

}  // namespace cc
