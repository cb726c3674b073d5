#pragma once
// Draws a mesh with a material at its node's world placement. A renderer
// without a mesh or a material draws nothing. Main thread only.
//
//   node.add<MeshRenderer>(meshes::box(), makeMaterial(Color::red()));
//   renderer.material = hoverMaterial;  // shows from the next frame

#include "engine/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace cc {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(Mesh m, Material mat) : mesh(std::move(m)), material(std::move(mat)) {}

  Mesh mesh;
  Material material;
  bool castShadows = true;
  // Never moves while enabled (land, trees, hedges): its shadow is drawn once
  // into the kept shadow map and drawn again only when the static set changes.
  // Set it before the renderer is enabled.
  bool isStatic = false;

  // The mesh's box carried to world space; empty without a mesh.
  Bounds worldBounds() const;

  void onEnable() override;
  void onDisable() override;
  static void describe(Describe<MeshRenderer>& d);
};

}  // namespace cc
