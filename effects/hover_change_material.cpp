#include "effects/hover_change_material.h"

#include "engine/render/mesh_renderer.h"

namespace cc {

void HoverChangeMaterial::describe(Describe<HoverChangeMaterial>& d) {
  d.name("HoverChangeMaterial")
      .field("currentMaterial", &HoverChangeMaterial::currentMaterial)
      .field("hoverMaterial", &HoverChangeMaterial::hoverMaterial);
}

MeshRenderer* HoverChangeMaterial::renderer() const { return node().getInChildren<MeshRenderer>(true); }

void HoverChangeMaterial::onStart() {
  if (MeshRenderer* r = renderer()) currentMaterial = r->material;
  started_ = true;
}

void HoverChangeMaterial::onPointerOver() {
  // Not before the start: the material to give back is not known yet.
  if (MeshRenderer* r = renderer(); r && started_) r->material = hoverMaterial;
}

void HoverChangeMaterial::onPointerExited() {
  if (MeshRenderer* r = renderer(); r && started_) r->material = currentMaterial;
}

}  // namespace cc
