#pragma once
// The 3D part of a frame as a renderer gets it: the main camera's matrices,
// the light, the settings, and one draw per live mesh renderer (mesh,
// material, world matrix). Built from the scene each frame; the null renderer
// keeps it for tests, the GL renderer draws it before the UI.
// Main thread only.

#include <glm/glm.hpp>
#include <vector>

#include "engine/color.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_settings.h"

namespace cc {

class Engine;

struct MeshDraw {
  Mesh mesh;
  Material material;
  glm::mat4 world{1.0f};
  bool castShadows = true;
};

struct WorldDrawList {
  bool active = false;  // false when no camera is live: only the UI is drawn
  glm::mat4 view{1.0f}, projection{1.0f};
  glm::vec3 cameraPosition{0.0f};
  Color clearColor = Color::black();
  bool hasLight = false;
  glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};  // where the light travels
  Color lightColor = Color::white();            // colour times intensity
  bool shadows = false;                         // settings allow them and the light casts them
  RenderSettings settings;
  std::vector<MeshDraw> draws;  // in the order the renderers were enabled
};

// The 3D part of this frame, for a screen of width x height pixels.
WorldDrawList buildWorldDrawList(Engine& engine, int width, int height);

}  // namespace cc
