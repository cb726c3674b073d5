#include "engine/render/world_draw_list.h"

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_scene.h"

namespace cc {

Frustum Frustum::of(const glm::mat4& m) {
  Frustum f;
  const glm::vec4 row0{m[0][0], m[1][0], m[2][0], m[3][0]}, row1{m[0][1], m[1][1], m[2][1], m[3][1]},
      row2{m[0][2], m[1][2], m[2][2], m[3][2]}, row3{m[0][3], m[1][3], m[2][3], m[3][3]};
  const glm::vec4 planes[6] = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
  for (int i = 0; i < 6; ++i) {
    const float length = glm::length(glm::vec3(planes[i]));
    f.planes[i] = length > 0 ? planes[i] / length : planes[i];
  }
  return f;
}

bool Frustum::intersects(const Bounds& b) const {
  if (b.empty()) return false;
  for (const glm::vec4& p : planes) {
    // The box's corner furthest along the plane's normal.
    const glm::vec3 far{p.x >= 0 ? b.max.x : b.min.x, p.y >= 0 ? b.max.y : b.min.y, p.z >= 0 ? b.max.z : b.min.z};
    if (glm::dot(glm::vec3(p), far) + p.w < 0) return false;
  }
  return true;
}

namespace {

std::shared_ptr<const KeptCasters> keptCasters(RenderScene& scene) {
  if (scene.kept && scene.kept->version == scene.staticVersion) return scene.kept;
  auto kept = std::make_shared<KeptCasters>();
  kept->version = scene.staticVersion;
  for (MeshRenderer* r : scene.renderers)
    if (r->isStatic && r->castShadows && r->mesh && r->material && !r->material->unlit) {
      kept->draws.push_back({r->mesh, r->material, r->node().worldMatrix(), true});
      kept->bounds.add(r->mesh->bounds.transformed(kept->draws.back().world));
    }
  scene.kept = kept;
  return kept;
}

}  // namespace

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
  const bool keep = out.shadows && out.settings.keepStaticShadows;
  if (keep) out.kept = keptCasters(scene);
  const Frustum view = Frustum::of(out.projection * out.view);
  const glm::vec3 reach(out.settings.shadowDistance);
  const Bounds near{out.cameraPosition - reach, out.cameraPosition + reach};
  auto within = [&](const Bounds& b) {
    return !b.empty() && b.min.x <= near.max.x && b.max.x >= near.min.x && b.min.y <= near.max.y &&
           b.max.y >= near.min.y && b.min.z <= near.max.z && b.max.z >= near.min.z;
  };
  out.draws.reserve(scene.renderers.size());
  for (MeshRenderer* r : scene.renderers) {
    if (!r->mesh || !r->material) continue;
    const glm::mat4 world = r->node().worldMatrix();
    const Bounds b = r->mesh->bounds.transformed(world);
    if (!out.settings.culling || view.intersects(b))
      out.draws.push_back({r->mesh, r->material, world, r->castShadows});
    else
      ++out.culled;
    if (out.shadows && r->castShadows && !r->material->unlit && !(keep && r->isStatic) && within(b))
      out.casters.push_back({r->mesh, r->material, world, true});
  }
  return out;
}

}  // namespace cc
