#pragma once
// The seam between the engine and whatever draws a frame. The UI canvas
// (and later the 3D world) describe the frame as a list of draw commands in
// screen pixels; a renderer draws them. The OpenGL renderer lives with the
// desktop frontend; NullRenderer keeps the commands for tests.

#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/media/media.h"
#include "engine/render/world_draw_list.h"

namespace cc {

struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;  // pixels, origin top-left, y down
};

enum class TextAlign {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// How a quad's shape is drawn beyond a plain rectangle, in pixels: rounded
// corners, an outline inside the edge, a soft shadow under it, a vertical
// gradient, or only a band along its edge (progress rings on a square quad
// with a radius of half its side).
struct BoxStyle {
  float radius = 0;
  float outline = 0;  // width of the outline
  Color outlineColor;
  float shadow = 0;         // blur of the shadow drawn under the box; 0: none
  float shadowOffsetY = 0;  // the shadow's drop, downwards on screen
  Color shadowColor{0, 0, 0, 0.35f};
  bool gradient = false;
  Color bottomColor;  // with `gradient`: the colour at the bottom edge; the command's colour is the top's
  float ring = 0;     // > 0: only a band this wide inside the edge is drawn
  bool plain() const { return radius <= 0 && outline <= 0 && shadow <= 0 && !gradient && ring <= 0; }
};

// How a text is drawn beyond its colour: heavier letters, an outline around
// each letter or a drop shadow, for texts over pictures. Pixels.
struct TextStyle {
  bool bold = false;
  float outline = 0;
  Color outlineColor{0, 0, 0, 1};
  float shadow = 0;  // the shadow's drop, right and down; 0: none
  Color shadowColor{0, 0, 0, 0.5f};
};

struct DrawCommand {
  enum class Kind { Quad, Text } kind = Kind::Quad;
  ScreenRect rect;
  Color color = Color::white();
  Picture picture;  // Quad: null draws a plain colour
  // Quad: the picture area drawn, 0 to 1 across and down the picture (v = 0 is its
  // top row, as stored); fill amounts crop it.
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  std::string text;     // Text
  float fontSize = 14;  // Text, pixels
  TextAlign align = TextAlign::UpperLeft;
  ScreenRect clip;  // width 0: no clip (scroll views clip their content)
  float angle = 0;  // radians, counter-clockwise on screen, about the rect's centre
  // Quad: the part inside this sector about the centre is drawn (radial fill). Radians,
  // counter-clockwise from the quad's right, before `angle`; 0 to 2 pi draws it whole.
  float wedgeFrom = 0, wedgeTo = 6.28318531f;
  BoxStyle box;    // Quad
  TextStyle type;  // Text
};

struct FrameDrawList {
  int width = 0, height = 0;          // screen pixels
  std::vector<DrawCommand> commands;  // back to front
  WorldDrawList world;                // drawn first, under the commands
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void draw(const FrameDrawList& frame) = 0;
};

class NullRenderer : public Renderer {
 public:
  void draw(const FrameDrawList& frame) override {
    last = frame;
    ++frames;
  }
  FrameDrawList last;
  int frames = 0;
};

}  // namespace cc
