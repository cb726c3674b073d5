#pragma once
// The world's models, read once per engine from the assets' models/ folder
// (the glTF files that assets/models/make_models.py writes): the character,
// the block with its digits, trees, rocks, hedges and fences. A model that
// cannot be read is logged as a warning and left empty; the world then draws
// that piece from meshes made in code. One per engine
// (engine.service<WorldModels>()); main thread only.

#include <string_view>

#include "engine/engine.h"
#include "engine/render/gltf.h"

namespace cc {

class WorldModels {
 public:
  // From the folder models/ of the engine's resources, or of `assets`.
  explicit WorldModels(Engine& engine);
  WorldModels(Engine& engine, const std::filesystem::path& assets);

  GltfModel character, block, trees, rocks, hedge, fence;

  // The mesh and material of the node named `node` (its first primitive); empty when none.
  struct Part {
    Mesh mesh;
    Material material;
    explicit operator bool() const { return mesh && material; }
  };
  static Part part(const GltfModel& model, std::string_view node);
  // Every primitive of the node named `node`.
  static std::vector<Part> parts(const GltfModel& model, std::string_view node);
};

}  // namespace cc
