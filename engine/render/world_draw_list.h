#pragma once
// The 3D part of a frame as a renderer gets it: the main camera's matrices,
// the light, the settings, one draw per live mesh renderer that the camera's
// view holds (mesh, material, world matrix; every one with culling off), and
// the shadow casters: the moving ones each frame, the static ones as a kept
// list that changes only when a static renderer comes or goes. Built from the
// scene each frame; the null renderer keeps it for tests, the GL renderer
// draws it before the UI. Main thread only.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/color.h"
#include "engine/geometry.h"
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

// The static renderers that cast shadows, as one version of them: a renderer
// draws their shadow map once per version.
struct KeptCasters {
  uint64_t version = 0;
  std::vector<MeshDraw> draws;
  Bounds bounds;  // of all of them, world space
};

// The six planes of a view-projection matrix, facing inwards.
struct Frustum {
  glm::vec4 planes[6];
  static Frustum of(const glm::mat4& viewProjection);
  // False only when the box lies wholly outside one plane.
  bool intersects(const Bounds& b) const;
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
  // Shadow casters drawn this frame: the moving ones within the shadow
  // distance when `kept` is set, else every caster within it.
  std::vector<MeshDraw> casters;
  std::shared_ptr<const KeptCasters> kept;  // null: no kept shadow map
  size_t culled = 0;                        // renderers left out of `draws`
};

// The 3D part of this frame, for a screen of width x height pixels.
WorldDrawList buildWorldDrawList(Engine& engine, int width, int height);

}  // namespace cc
