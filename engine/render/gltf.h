#pragma once
// Meshes read from glTF 2.0 files (.gltf with its buffers, or .glb): every
// triangle primitive of every mesh becomes one Mesh, with the base colour of
// its material. Node placements of the file are not applied. Any thread.
//
//   GltfMeshes m = loadGltf("assets/models/tree.glb");
//   if (!m) engine.log().warning(m.error);

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace cc {

struct GltfMeshes {
  bool ok = false;
  std::string error;                // empty when ok
  std::vector<Mesh> meshes;         // one per primitive, named "mesh" or "mesh/2" for later primitives
  std::vector<Material> materials;  // one per mesh, from the primitive's material (white when none)
  explicit operator bool() const { return ok; }
};

GltfMeshes loadGltf(const std::filesystem::path& file);

}  // namespace cc
