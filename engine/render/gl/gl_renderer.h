#pragma once
// The OpenGL 3.3 renderer of the desktop game: draws a frame's draw list as
// batched textured quads, texts rendered with a TrueType font and cached as
// textures. Pictures are uploaded once and dropped when the last handle to
// them goes. Needs a current OpenGL 3.3 core context (functions through
// libepoxy); main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/renderer.h"

namespace cc {

// The font files texts are drawn with; a text whose letters the first family
// lacks is drawn with the fallback family. Empty bold or fallback paths fall
// back to the face before them.
struct FontSet {
  std::string regular, bold, fallback, fallbackBold;
};

class GlRenderer : public Renderer {
 public:
  static std::unique_ptr<GlRenderer> create(const FontSet& fonts, std::string* error);
  // Null with the reason in *error when the shaders or the font cannot be made.
  static std::unique_ptr<GlRenderer> create(const std::string& fontPath, std::string* error);
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;  // owns GL objects of one context
  GlRenderer& operator=(const GlRenderer&) = delete;

  void draw(const FrameDrawList& frame) override;
  // The last drawn frame's pixels, RGBA, top row first.
  std::vector<uint8_t> readPixels(int width, int height) const;
  // Draw calls the last frame's 3D part took (shadow pass included).
  int worldDrawCalls() const;
  // How many times the static casters' kept shadow map has been drawn so far.
  int keptShadowDraws() const;
  // Upright rounded boxes are drawn as their rim through the distance shader
  // and their inside, and what a box hides of its shadow, as plain colour (on
  // by default). Off, every box is one quad through the distance shader: the
  // same pixels, more work.
  void setSplitBoxes(bool on);

  struct Impl;

 private:
  explicit GlRenderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Inter when the system has it, with DejaVu Sans as the fallback; DejaVu Sans alone otherwise.
FontSet findFonts(const std::string& assetsDir);
// The first DejaVu Sans found among the system's fonts and assets/fonts/; empty when none.
std::string findDefaultFont(const std::string& assetsDir);

}  // namespace cc
