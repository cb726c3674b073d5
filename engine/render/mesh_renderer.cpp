#include "engine/render/mesh_renderer.h"

#include "engine/engine.h"
#include "engine/render/render_scene.h"

namespace cc {

Bounds MeshRenderer::worldBounds() const { return mesh ? mesh->bounds.transformed(node().worldMatrix()) : Bounds{}; }

void MeshRenderer::onEnable() {
  auto& scene = engine().service<RenderScene>();
  RenderScene::add(scene.renderers, this);
  if (isStatic) ++scene.staticVersion;
}
void MeshRenderer::onDisable() {
  auto& scene = engine().service<RenderScene>();
  RenderScene::remove(scene.renderers, this);
  if (isStatic) {
    ++scene.staticVersion;
    scene.kept.reset();  // holds meshes: they may go with this renderer's scene
  }
}

void MeshRenderer::describe(Describe<MeshRenderer>& d) {
  d.name("MeshRenderer")
      .field("mesh", &MeshRenderer::mesh)
      .field("material", &MeshRenderer::material)
      .field("castShadows", &MeshRenderer::castShadows)
      .field("isStatic", &MeshRenderer::isStatic);
}

}  // namespace cc
