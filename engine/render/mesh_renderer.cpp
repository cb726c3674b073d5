#include "engine/render/mesh_renderer.h"

#include "engine/engine.h"
#include "engine/render/render_scene.h"

namespace cc {

Bounds MeshRenderer::worldBounds() const { return mesh ? mesh->bounds.transformed(node().worldMatrix()) : Bounds{}; }

void MeshRenderer::onEnable() { RenderScene::add(engine().service<RenderScene>().renderers, this); }
void MeshRenderer::onDisable() { RenderScene::remove(engine().service<RenderScene>().renderers, this); }

void MeshRenderer::describe(Describe<MeshRenderer>& d) {
  d.name("MeshRenderer")
      .field("mesh", &MeshRenderer::mesh)
      .field("material", &MeshRenderer::material)
      .field("castShadows", &MeshRenderer::castShadows);
}

}  // namespace cc
