#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/engine.h"
#include "engine/render/render_scene.h"
#include "engine/ui/ui.h"

namespace cc {

Camera* Camera::main(Engine& engine) {
  auto* scene = engine.findService<RenderScene>();
  if (!scene || scene->cameras.empty()) return nullptr;
  for (Camera* c : scene->cameras)
    if (c->isMain) return c;
  return scene->cameras.front();
}

float Camera::aspect() const {
  glm::ivec2 s = engine().service<UIScreen>().size;
  return s.x > 0 && s.y > 0 ? float(s.x) / float(s.y) : 1.0f;
}

glm::mat4 Camera::viewMatrix() const {
  // The node's placement without its scale: a scaled parent must not squash the view.
  glm::mat4 placed = glm::mat4_cast(node().worldRotation());
  placed[3] = glm::vec4(node().worldPosition(), 1.0f);
  return glm::inverse(placed);
}

glm::mat4 Camera::projectionMatrix() const {
  return glm::perspective(glm::radians(fieldOfView), aspect(), nearClip, farClip);
}

Ray Camera::screenPointToRay(const glm::vec2& pixel) const {
  glm::ivec2 s = engine().service<UIScreen>().size;
  float w = float(std::max(1, s.x)), h = float(std::max(1, s.y));
  glm::vec2 ndc{pixel.x / w * 2.0f - 1.0f, 1.0f - pixel.y / h * 2.0f};
  glm::mat4 inv = glm::inverse(projectionMatrix() * viewMatrix());
  glm::vec4 nearPoint = inv * glm::vec4(ndc, -1.0f, 1.0f);
  glm::vec4 farPoint = inv * glm::vec4(ndc, 1.0f, 1.0f);
  glm::vec3 a = glm::vec3(nearPoint) / nearPoint.w, b = glm::vec3(farPoint) / farPoint.w;
  Ray r;
  r.origin = a;
  r.direction = glm::normalize(b - a);
  return r;
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
  glm::ivec2 s = engine().service<UIScreen>().size;
  glm::vec4 eye = viewMatrix() * glm::vec4(world, 1.0f);
  glm::vec4 clip = projectionMatrix() * eye;
  float w = std::abs(clip.w) > 1e-9f ? clip.w : 1e-9f;
  glm::vec2 ndc = glm::vec2(clip) / w;
  return {(ndc.x + 1.0f) / 2.0f * float(s.x), (1.0f - ndc.y) / 2.0f * float(s.y), -eye.z};
}

void Camera::onEnable() { RenderScene::add(engine().service<RenderScene>().cameras, this); }
void Camera::onDisable() { RenderScene::remove(engine().service<RenderScene>().cameras, this); }

void Camera::describe(Describe<Camera>& d) {
  d.name("Camera")
      .field("fieldOfView", &Camera::fieldOfView)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("clearColor", &Camera::clearColor)
      .field("isMain", &Camera::isMain);
}

}  // namespace cc
