#pragma once
// A directional light (a sun): parallel rays along its node's forward (-z).
// The first live one lights the scene and, when it casts shadows and the
// render settings allow them, throws them through one shadow map. The
// ambient term and fog are render settings (render_settings.h).
// Main thread only.
//
//   Node& sun = engine.createNode("Sole");
//   sun.transform.rotation = glm::quatLookAt(glm::normalize(glm::vec3(-1, -2, -1)), {0, 1, 0});
//   sun.add<DirectionalLight>();

#include <glm/glm.hpp>

#include "engine/color.h"
#include "engine/component.h"

namespace cc {

class Engine;

class DirectionalLight : public Component {
 public:
  Color color = Color::white();
  float intensity = 1.0f;
  bool castShadows = true;

  // Where the light travels, world space, unit length.
  glm::vec3 direction() const;
  // The first live light; null when none.
  static DirectionalLight* main(Engine& engine);

  void onEnable() override;
  void onDisable() override;
  static void describe(Describe<DirectionalLight>& d);
};

}  // namespace cc
