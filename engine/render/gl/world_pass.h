#pragma once
// Internal to the GL renderer: draws a frame's 3D part (world_draw_list.h)
// before the UI. Meshes are uploaded once per mesh and dropped when the last
// handle goes; renderers of one mesh and one material are drawn with one
// instanced call per pass. With shadows on, a depth pass from the light fills
// one shadow map first: the static casters' depth is drawn once per version of
// them into a kept map and copied in, then the moving casters are drawn over
// it. Leaves the default framebuffer bound, the viewport on the whole screen,
// depth test and face culling off. Needs a current GL 3.3 core context; main
// thread only.

#include <epoxy/gl.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/render/gl/gl_program.h"
#include "engine/render/world_draw_list.h"

namespace cc::detail {

// The light's view and projection for the shadow map: fitted around `casters`
// (their shadows fall within it), deep enough for what lies under them.
glm::mat4 shadowMatrix(const glm::vec3& lightDirection, const Bounds& casters);

class WorldPass {
 public:
  using TextureOf = std::function<GLuint(const Picture&)>;
  // Null with the reason in *error when the shaders do not build.
  static std::unique_ptr<WorldPass> create(TextureOf textureOf, std::string* error);
  ~WorldPass();
  WorldPass(const WorldPass&) = delete;  // owns GL objects of one context
  WorldPass& operator=(const WorldPass&) = delete;

  // Clears to the camera's colour and draws the world.
  void draw(const WorldDrawList& world, int width, int height);
  // A frame without a 3D part.
  void skip();
  // Draw calls of the last draw(), shadow pass included.
  int drawCalls() const;
  // How many times the kept shadow map of the static casters has been drawn.
  int keptShadowDraws() const;

  struct Impl;

 private:
  explicit WorldPass(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace cc::detail
