#include "engine/render/world_draw_list.h"

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_scene.h"

namespace cc {

WorldDrawList buildWorldDrawList(Engine& engine, int width, int height) {
  (void)width;
  (void)height;
  WorldDrawList out;
  Camera* camera = Camera::main(engine);
  if (!camera) return out;
  out.active = true;
  out.view = camera->viewMatrix();
  out.projection = camera->projectionMatrix();
  out.cameraPosition = camera->node().worldPosition();
  out.clearColor = camera->clearColor;
  out.settings = engine.service<RenderSettings>();
  if (DirectionalLight* light = DirectionalLight::main(engine)) {
    out.hasLight = true;
    out.lightDirection = light->direction();
    Color c = light->color;
    out.lightColor = {c.r * light->intensity, c.g * light->intensity, c.b * light->intensity, 1.0f};
    out.shadows = light->castShadows && out.settings.shadows;
  }
  auto& scene = engine.service<RenderScene>();
  out.draws.reserve(scene.renderers.size());
  for (MeshRenderer* r : scene.renderers)
    if (r->mesh && r->material) out.draws.push_back({r->mesh, r->material, r->node().worldMatrix(), r->castShadows});
  return out;
}

}  // namespace cc
