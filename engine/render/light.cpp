#include "engine/render/light.h"

#include "engine/engine.h"
#include "engine/render/render_scene.h"

namespace cc {

glm::vec3 DirectionalLight::direction() const { return glm::normalize(node().forward()); }

DirectionalLight* DirectionalLight::main(Engine& engine) {
  auto* scene = engine.findService<RenderScene>();
  return scene && !scene->lights.empty() ? scene->lights.front() : nullptr;
}

void DirectionalLight::onEnable() { RenderScene::add(engine().service<RenderScene>().lights, this); }
void DirectionalLight::onDisable() { RenderScene::remove(engine().service<RenderScene>().lights, this); }

void DirectionalLight::describe(Describe<DirectionalLight>& d) {
  d.name("DirectionalLight")
      .field("color", &DirectionalLight::color)
      .field("intensity", &DirectionalLight::intensity)
      .field("castShadows", &DirectionalLight::castShadows);
}

}  // namespace cc
