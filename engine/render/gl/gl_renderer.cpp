#include "engine/render/gl/gl_renderer.h"
#include "engine/text/utf8.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <unordered_map>

#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/world_pass.h"

namespace cc {

namespace {

constexpr float kTurn = 6.28318531f;

// Quads go through one of four programs made from the shaders below: with or
// without a picture to sample, and plain or shaped. A shaped quad (a half size
// above 0) is cut by the signed distance to its rounded rectangle: anti-aliased
// edge, outline, ring band and soft shadow in the same pass. The software
// rasterisers of virtual displays pay for every instruction on every pixel, so
// a plain colour (the backdrop, the inside of a card) takes the program that
// only passes its colour on.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
layout(location = 3) in vec4 shape;   // local x, y (pixels from the centre), half width, half height
layout(location = 4) in vec4 edge;    // radius, outline, softness, ring
layout(location = 5) in vec4 outline;
uniform vec2 screen;
out vec2 vUv;
out vec4 vColor;
#ifdef SHAPED
out vec4 vShape;
out vec4 vEdge;
out vec4 vOutline;
#endif
void main() {
  gl_Position = vec4(pos.x / screen.x * 2.0 - 1.0, 1.0 - pos.y / screen.y * 2.0, 0.0, 1.0);
  vUv = uv;
  vColor = color;
#ifdef SHAPED
  vShape = shape;
  vEdge = edge;
  vOutline = outline;
#endif
})";

const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
#ifdef SHAPED
in vec4 vShape;
in vec4 vEdge;
in vec4 vOutline;
#endif
uniform sampler2D picture;
out vec4 outColor;
#ifdef SHAPED
float box(vec2 p, vec2 size, float r) {
  vec2 q = abs(p) - size + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
#endif
void main() {
#ifdef PICTURE
  vec4 fill = texture(picture, vUv) * vColor;
#else
  vec4 fill = vColor;
#endif
#ifdef SHAPED
  float r = min(vEdge.x, min(vShape.z, vShape.w));
  float d = box(vShape.xy, vShape.zw, r);
  if (vEdge.w > 0.0) d = abs(d + vEdge.w * 0.5) - vEdge.w * 0.5;
  float soft = max(vEdge.z, 0.6);
  float inside = 1.0 - smoothstep(-soft, soft, d);
  if (vEdge.y > 0.0) {
    float inner = 1.0 - smoothstep(-0.6, 0.6, d + vEdge.y);
    fill = mix(vOutline, fill, inner);
  }
  fill.a *= inside;
#endif
  outColor = fill;
})";

// The programs, by what they do per pixel.
enum Pass : int { kFlat, kPicture, kShape, kShapePicture, kPassCount };
constexpr bool sampled(int pass) { return pass == kPicture || pass == kShapePicture; }

struct Vertex {
  float x, y, u, v, r, g, b, a;
  float lx = 0, ly = 0, hw = 0, hh = 0;  // shape: local point, half size (0: plain)
  float radius = 0, outline = 0, soft = 0, ring = 0;
  float or_ = 0, og = 0, ob = 0, oa = 0;  // outline colour
};

Color lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

struct FontDeleter {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

GLuint makeTexture(int w, int h, const void* rgba) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

}  // namespace

struct GlRenderer::Impl {
  GLuint programs[kPassCount] = {}, vao = 0, vbo = 0, white = 0;
  GLint uScreen[kPassCount] = {-1, -1, -1, -1};
  FontSet fontSet;
  std::map<std::pair<int, int>, FontPtr> fonts;  // by face (FontSet order) and pixel size

  struct PictureEntry {
    std::weak_ptr<const PictureData> picture;
    GLuint texture;
  };
  std::unordered_map<const PictureData*, PictureEntry> pictures;

  struct TextEntry {
    GLuint texture = 0;
    int width = 0, height = 0;
    uint64_t lastUsed = 0;
  };
  std::map<std::tuple<std::string, int, int, int, bool>, TextEntry> texts;  // text, size, wrap width, alignment, bold
  uint64_t frameNo = 0;
  std::unique_ptr<detail::WorldPass> world;

  // Quads gather while they share a program, a picture and the blending;
  // what GL has bound is remembered so unchanged state is not set again.
  std::vector<Vertex> batch;
  int batchPass = kFlat;
  GLuint batchTexture = 0;
  bool batchBlend = true;
  int boundPass = -1;
  GLuint boundTexture = 0;
  bool boundBlend = true;
  int screenH = 0;
  bool cutBoxes = true;

  ~Impl() {
    for (auto& [k, e] : pictures) glDeleteTextures(1, &e.texture);
    for (auto& [k, e] : texts) glDeleteTextures(1, &e.texture);
    if (white) glDeleteTextures(1, &white);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
    for (GLuint p : programs)
      if (p) glDeleteProgram(p);
  }

  const std::string& facePath(int face) const {
    const std::string* paths[] = {&fontSet.regular, &fontSet.bold, &fontSet.fallback, &fontSet.fallbackBold};
    const std::string& p = *paths[face];
    if (!p.empty() || face == 0) return p;
    return facePath(face & 2 ? face - 2 : face - 1);  // a missing bold or fallback takes the face before it
  }

  TTF_Font* font(int face, int px) {
    px = std::clamp(px, 4, 400);
    auto it = fonts.find({face, px});
    if (it != fonts.end()) return it->second.get();
    FontPtr f(TTF_OpenFont(facePath(face).c_str(), px));
    TTF_Font* raw = f.get();
    if (f) {
      TTF_SetFontWrappedAlign(raw, TTF_WRAPPED_ALIGN_CENTER);
      fonts.emplace(std::make_pair(face, px), std::move(f));
    }
    return raw;
  }

  // The code point that starts at text[i], and where the next one starts (malformed bytes: U+FFFD).
  static uint32_t nextCodePoint(const std::string& text, size_t& i) { return uint32_t(utf8::next(text, i)); }
  static bool lacks(TTF_Font* f, uint32_t cp) { return cp > ' ' && !TTF_GlyphIsProvided32(f, cp); }

  // The face a text is drawn with: bold or regular, and the fallback family
  // when the first lacks one of its letters (arrows, check marks).
  int faceFor(const std::string& text, bool bold, int px) {
    int face = bold ? 1 : 0;
    TTF_Font* f = font(face, px);
    if (!f || fontSet.fallback.empty()) return face;
    for (size_t i = 0; i < text.size();)
      if (lacks(f, nextCodePoint(text, i))) return face + 2;
    return face;
  }

  // A one-line text of the first family but for a few signs ("Avanti ▸"): each
  // run is drawn in the family that has it, on one baseline, so the words look
  // like every other text. Null when it does not fit on one line; the caller
  // then draws it all in the fallback family, wrapped.
  SurfacePtr mixedLine(const std::string& text, bool bold, int px, int wrap) {
    if (text.find('\n') != std::string::npos) return nullptr;
    const int first = bold ? 1 : 0;
    TTF_Font* faces[2] = {font(first, px), font(first + 2, px)};
    if (!faces[0] || !faces[1]) return nullptr;
    struct Run {
      int face;
      std::string text;
      SurfacePtr pixels;
    };
    std::vector<Run> runs;
    for (size_t i = 0; i < text.size();) {
      const size_t start = i;
      const int face = lacks(faces[0], nextCodePoint(text, i)) ? 1 : 0;
      if (runs.empty() || runs.back().face != face) runs.push_back({face, {}, nullptr});
      runs.back().text.append(text, start, i - start);
    }
    if (runs.size() < 2) return nullptr;  // all of one family: drawn as any other text
    int width = 0, ascent = 0, height = 0;
    for (Run& r : runs) ascent = std::max(ascent, TTF_FontAscent(faces[r.face]));
    for (Run& r : runs) {
      r.pixels.reset(TTF_RenderUTF8_Blended(faces[r.face], r.text.c_str(), SDL_Color{255, 255, 255, 255}));
      if (!r.pixels) return nullptr;
      width += r.pixels->w;
      height = std::max(height, ascent - TTF_FontAscent(faces[r.face]) + r.pixels->h);
    }
    if (width > wrap) return nullptr;
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!out) return nullptr;
    SDL_FillRect(out.get(), nullptr, 0);
    int x = 0;
    for (Run& r : runs) {
      SDL_SetSurfaceBlendMode(r.pixels.get(), SDL_BLENDMODE_NONE);  // runs do not overlap: copied as they are
      SDL_Rect at{x, ascent - TTF_FontAscent(faces[r.face]), r.pixels->w, r.pixels->h};
      if (SDL_BlitSurface(r.pixels.get(), nullptr, out.get(), &at) != 0) return nullptr;
      x += r.pixels->w;
    }
    return out;
  }

  // The width of the text's widest word in font f, in pixels.
  static int widestWord(TTF_Font* f, const std::string& text) {
    int widest = 0;
    size_t from = 0;
    while (from < text.size()) {
      size_t to = text.find_first_of(" \n", from);
      if (to == std::string::npos) to = text.size();
      if (to > from) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(f, text.substr(from, to - from).c_str(), &w, &h) == 0) widest = std::max(widest, w);
      }
      from = to + 1;
    }
    return widest;
  }

  void flush() {
    if (batch.empty()) return;
    if (boundPass != batchPass) {
      glUseProgram(programs[batchPass]);
      boundPass = batchPass;
    }
    if (sampled(batchPass) && boundTexture != batchTexture) {
      glBindTexture(GL_TEXTURE_2D, batchTexture);
      boundTexture = batchTexture;
    }
    if (boundBlend != batchBlend) {
      if (batchBlend)
        glEnable(GL_BLEND);
      else
        glDisable(GL_BLEND);
      boundBlend = batchBlend;
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch.size() * sizeof(Vertex)), batch.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(batch.size()));
    batch.clear();
  }

  // Quads from here on are drawn by `pass` (with `texture` when it samples
  // one), blended or not: a change closes the batch so far.
  void use(int pass, GLuint texture, bool blend) {
    if (!sampled(pass)) texture = batchTexture;  // the picture does not matter
    if (pass == batchPass && texture == batchTexture && blend == batchBlend) return;
    flush();
    batchPass = pass;
    batchTexture = texture;
    batchBlend = blend;
  }

  // What a shaped quad adds to a plain one: the box it is cut to (the quad may
  // be larger, for a shadow), its edge, and a gradient.
  struct Shape {
    float hw = 0, hh = 0;
    float radius = 0, outline = 0, soft = 0, ring = 0;
    Color outlineColor;
    bool gradient = false;
    Color bottom;
  };

  int passFor(GLuint texture, const Shape* shape) const {
    const bool picture = texture != white;
    if (shape && shape->hw > 0) return picture ? kShapePicture : kShape;
    return picture ? kPicture : kFlat;
  }
  // A flat opaque colour covers what lies under it: blending would not change a pixel.
  static bool opaque(int pass, const Color& c, const Shape* shape) {
    return pass == kFlat && c.a >= 1 && (!shape || !shape->gradient || shape->bottom.a >= 1);
  }

  // A quad, turned by `angle` about its centre, optionally only the sector
  // wedgeFrom..wedgeTo of it (radial fills). Angles counter-clockwise on screen.
  void quad(GLuint texture, const ScreenRect& r, float u0, float v0, float u1, float v1, const Color& c,
            float angle = 0, float wedgeFrom = 0, float wedgeTo = kTurn, const Shape* shape = nullptr) {
    const int pass = passFor(texture, shape);
    use(pass, texture, !opaque(pass, c, shape));
    float hw = r.width / 2, hh = r.height / 2;
    float cx = r.x + hw, cy = r.y + hh;
    float ca = std::cos(angle), sa = std::sin(angle);
    // Local points have y up; the screen's y goes down.
    auto vertex = [&](float x, float y) {
      float u = u0 + (hw > 0 ? x / (2 * hw) + 0.5f : 0.5f) * (u1 - u0);
      float v = v0 + (hh > 0 ? 0.5f - y / (2 * hh) : 0.5f) * (v1 - v0);
      float rx = x * ca - y * sa, ry = x * sa + y * ca;
      Color k = c;
      if (shape && shape->gradient && hh > 0) k = lerp(c, shape->bottom, std::clamp(0.5f - y / (2 * hh), 0.0f, 1.0f));
      Vertex out{cx + rx, cy - ry, u, v, k.r, k.g, k.b, k.a};
      if (shape) setShape(out, x, y, *shape);
      return out;
    };
    if (wedgeTo - wedgeFrom >= kTurn - 1e-4f) {
      Vertex a = vertex(-hw, hh), b = vertex(hw, hh), d = vertex(-hw, -hh), e = vertex(hw, -hh);
      batch.insert(batch.end(), {a, b, d, b, e, d});
      return;
    }
    if (wedgeTo <= wedgeFrom || hw <= 0 || hh <= 0) return;
    // A fan from the centre to the rectangle's edge, a few degrees a step.
    auto edge = [&](float t) {
      float dx = std::cos(t), dy = std::sin(t);
      float k =
          std::min(std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e9f, std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e9f);
      return vertex(dx * k, dy * k);
    };
    int steps = std::max(1, int(std::ceil((wedgeTo - wedgeFrom) / 0.1f)));
    Vertex centre = vertex(0, 0), prev = edge(wedgeFrom);
    for (int i = 1; i <= steps; ++i) {
      Vertex next = edge(wedgeFrom + (wedgeTo - wedgeFrom) * float(i) / float(steps));
      batch.insert(batch.end(), {centre, prev, next});
      prev = next;
    }
  }

  static void setShape(Vertex& out, float x, float y, const Shape& shape) {
    out.lx = x;
    out.ly = y;
    out.hw = shape.hw;
    out.hh = shape.hh;
    out.radius = shape.radius;
    out.outline = shape.outline;
    out.soft = shape.soft;
    out.ring = shape.ring;
    out.or_ = shape.outlineColor.r;
    out.og = shape.outlineColor.g;
    out.ob = shape.outlineColor.b;
    out.oa = shape.outlineColor.a;
  }

  // An upright quad r (screen pixels) drawn in pieces: each piece carries r's
  // own picture coordinates, gradient and shape coordinates, so the pieces
  // together make the same pixels as r drawn whole.
  struct Whole {
    ScreenRect r;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    Color color;
    const Shape* shape = nullptr;
  };
  void piece(const Whole& w, float x0, float y0, float x1, float y1) {
    if (x1 <= x0 || y1 <= y0) return;
    const float cx = w.r.x + w.r.width / 2, cy = w.r.y + w.r.height / 2;
    auto vertex = [&](float x, float y) {
      const float fx = w.r.width > 0 ? (x - w.r.x) / w.r.width : 0.5f;
      const float fy = w.r.height > 0 ? (y - w.r.y) / w.r.height : 0.5f;
      Color k = w.color;
      if (w.shape && w.shape->gradient) k = lerp(w.color, w.shape->bottom, std::clamp(fy, 0.0f, 1.0f));
      Vertex out{x, y, w.u0 + fx * (w.u1 - w.u0), w.v0 + fy * (w.v1 - w.v0), k.r, k.g, k.b, k.a};
      if (w.shape) setShape(out, x - cx, cy - y, *w.shape);  // local points have y up
      return out;
    };
    Vertex a = vertex(x0, y0), b = vertex(x1, y0), d = vertex(x0, y1), e = vertex(x1, y1);
    batch.insert(batch.end(), {a, b, d, b, e, d});
  }

  // w drawn as the parts of it outside every hole (upright rectangles), a
  // band of the grid the holes' edges make at a time.
  void around(const Whole& w, std::initializer_list<ScreenRect> holes) {
    const float right = w.r.x + w.r.width, bottom = w.r.y + w.r.height;
    float xs[10], ys[10];
    int nx = 0, ny = 0;
    xs[nx++] = w.r.x;
    xs[nx++] = right;
    ys[ny++] = w.r.y;
    ys[ny++] = bottom;
    for (const ScreenRect& h : holes) {
      for (float x : {h.x, h.x + h.width}) xs[nx++] = std::clamp(x, w.r.x, right);
      for (float y : {h.y, h.y + h.height}) ys[ny++] = std::clamp(y, w.r.y, bottom);
    }
    std::sort(xs, xs + nx);
    std::sort(ys, ys + ny);
    nx = int(std::unique(xs, xs + nx) - xs);
    ny = int(std::unique(ys, ys + ny) - ys);
    auto inHole = [&](float x, float y) {
      for (const ScreenRect& h : holes)
        if (x > h.x && x < h.x + h.width && y > h.y && y < h.y + h.height) return true;
      return false;
    };
    for (int j = 0; j + 1 < ny; ++j) {
      const float y0 = ys[j], y1 = ys[j + 1], my = (y0 + y1) / 2;
      int i = 0;
      while (i + 1 < nx) {
        if (inHole((xs[i] + xs[i + 1]) / 2, my)) {
          ++i;
          continue;
        }
        int k = i + 1;  // a run of cells outside the holes is one quad
        while (k + 1 < nx && !inHole((xs[k] + xs[k + 1]) / 2, my)) ++k;
        piece(w, xs[i], y0, xs[k], y1);
        i = k;
      }
    }
  }

  // Where a rounded box of `shape` on r is its plain fill: a cross, the box
  // without its corners and a band along its edge wide enough for the outline
  // and the anti-aliased rim (whole pixels). False when r is too small for one.
  static bool fillOf(const ScreenRect& r, const Shape& shape, ScreenRect& across, ScreenRect& down) {
    const float radius = std::min(shape.radius, std::min(shape.hw, shape.hh));
    const float edge = shape.outline + 1.5f;  // past the outline and 0.6 px of smoothing, with a margin
    const float corner = std::max(radius, edge) + 1;
    const float right = r.x + r.width, bottom = r.y + r.height;
    const float ex0 = std::ceil(r.x + edge), ex1 = std::floor(right - edge);
    const float ey0 = std::ceil(r.y + edge), ey1 = std::floor(bottom - edge);
    const float cx0 = std::ceil(r.x + corner), cx1 = std::floor(right - corner);
    const float cy0 = std::ceil(r.y + corner), cy1 = std::floor(bottom - corner);
    if (cx1 <= cx0 || cy1 <= cy0) return false;
    across = {ex0, cy0, ex1 - ex0, cy1 - cy0};
    down = {cx0, ey0, cx1 - cx0, ey1 - ey0};
    return true;
  }

  // A picture or plain quad with its box style: the shadow first, then the box.
  void box(const DrawCommand& c) {
    GLuint texture = c.picture ? pictureTexture(c.picture) : white;
    if (c.box.plain()) {
      quad(texture, c.rect, c.u0, c.v0, c.u1, c.v1, c.color, c.angle, c.wedgeFrom, c.wedgeTo);
      return;
    }
    Shape s;
    // Only a box with an edge of its own is cut by its distance; a plain
    // gradient is a plain quad with a colour per corner.
    const bool cut = c.box.radius > 0 || c.box.outline > 0 || c.box.ring > 0 || c.box.shadow > 0;
    s.hw = cut ? c.rect.width / 2 : 0;
    s.hh = cut ? c.rect.height / 2 : 0;
    s.radius = c.box.radius;
    s.outline = c.box.outline;
    s.outlineColor = c.box.outlineColor;
    s.ring = c.box.ring;
    s.gradient = c.box.gradient;
    s.bottom = c.box.bottomColor;
    const bool whole = c.wedgeTo - c.wedgeFrom >= kTurn - 1e-4f;
    // An upright whole box is drawn as its rim through the distance and its
    // inside as a plain fill.
    ScreenRect across, down;
    const bool split = cutBoxes && s.hw > 0 && c.angle == 0 && whole && s.ring <= 0 && fillOf(c.rect, s, across, down);
    if (c.box.shadow > 0 && c.box.shadowColor.a > 0) {
      Shape shadow;
      shadow.hw = s.hw;
      shadow.hh = s.hh;
      shadow.radius = s.radius;
      shadow.soft = c.box.shadow;
      float grow = c.box.shadow;  // the soft edge fades out within one blur of the box
      ScreenRect r{c.rect.x - grow, c.rect.y - grow + c.box.shadowOffsetY, c.rect.width + 2 * grow,
                   c.rect.height + 2 * grow};
      if (!c.picture && c.color.a >= 0.999f && c.angle == 0 && whole && c.box.ring <= 0 && s.hw > 0) {
        // Under an opaque box only the shadow's rim shows: what the box's fill covers is left undrawn.
        use(kShape, white, true);
        Whole w{r, 0, 0, 1, 1, c.box.shadowColor, &shadow};
        if (split && (c.box.outline <= 0 || c.box.outlineColor.a >= 0.999f)) {
          around(w, {across, down});
        } else {
          const float inset = c.box.radius + 1;
          around(w, {{c.rect.x + inset, c.rect.y + inset, c.rect.width - 2 * inset, c.rect.height - 2 * inset}});
        }
      } else {
        quad(white, r, 0, 0, 1, 1, c.box.shadowColor, c.angle, c.wedgeFrom, c.wedgeTo, &shadow);
      }
    }
    if (!split) {
      quad(texture, c.rect, c.u0, c.v0, c.u1, c.v1, c.color, c.angle, c.wedgeFrom, c.wedgeTo, &s);
      return;
    }
    Whole w{c.rect, c.u0, c.v0, c.u1, c.v1, c.color, &s};
    const int rim = passFor(texture, &s);
    use(rim, texture, true);
    around(w, {across, down});
    Shape fill = s;  // the inside: no distance, the same colours
    fill.hw = fill.hh = 0;
    w.shape = &fill;
    const int inside = passFor(texture, &fill);
    use(inside, texture, !opaque(inside, c.color, &fill));
    piece(w, down.x, down.y, down.x + down.width, across.y);
    piece(w, across.x, across.y, across.x + across.width, across.y + across.height);
    piece(w, down.x, across.y + across.height, down.x + down.width, down.y + down.height);
  }

  GLuint pictureTexture(const Picture& p) {
    auto it = pictures.find(p.get());
    if (it != pictures.end() && !it->second.picture.expired()) return it->second.texture;
    if (it != pictures.end()) {  // the address was reused by a new picture
      glDeleteTextures(1, &it->second.texture);
      pictures.erase(it);
    }
    if (p->width <= 0 || p->height <= 0 || p->rgba.size() < size_t(p->width) * size_t(p->height) * 4) return white;
    GLuint t = makeTexture(p->width, p->height, p->rgba.data());
    pictures.emplace(p.get(), PictureEntry{p, t});
    return t;
  }

  const TextEntry* textTexture(const DrawCommand& c) {
    int px = int(c.fontSize + 0.5f);
    int wrap = std::max(1, int(c.rect.width));
    auto key = std::make_tuple(c.text, px, wrap, int(c.align), c.type.bold);
    auto it = texts.find(key);
    if (it != texts.end()) {
      it->second.lastUsed = frameNo;
      return &it->second;
    }
    const int face = faceFor(c.text, c.type.bold, px);
    TTF_Font* f = font(face, px);
    if (!f) return nullptr;
    // Lines break between words only: a word wider than its box runs over it rather than split inside itself.
    wrap = std::max(wrap, widestWord(f, c.text));
    SurfacePtr s = face >= 2 ? mixedLine(c.text, c.type.bold, px, wrap) : nullptr;
    if (!s) {
      // The lines of a wrapped text line up by the text's own alignment (the
      // surface may be as wide as the wrap width, so the offset below cannot).
      const int kLineAlign[] = {TTF_WRAPPED_ALIGN_LEFT, TTF_WRAPPED_ALIGN_CENTER, TTF_WRAPPED_ALIGN_RIGHT};
      TTF_SetFontWrappedAlign(f, kLineAlign[int(c.align) % 3]);
      s.reset(TTF_RenderUTF8_Blended_Wrapped(f, c.text.c_str(), SDL_Color{255, 255, 255, 255}, Uint32(wrap)));
    }
    if (!s) return nullptr;
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return nullptr;
    std::vector<uint8_t> pixels(size_t(rgba->w) * size_t(rgba->h) * 4);
    for (int y = 0; y < rgba->h; ++y)
      std::memcpy(pixels.data() + size_t(y) * size_t(rgba->w) * 4,
                  static_cast<uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), size_t(rgba->w) * 4);
    TextEntry e{makeTexture(rgba->w, rgba->h, pixels.data()), rgba->w, rgba->h, frameNo};
    return &texts.emplace(key, e).first->second;
  }

  void text(const DrawCommand& c) {
    if (c.text.empty()) return;
    const TextEntry* t = textTexture(c);
    if (!t) return;
    int a = int(c.align);
    float x = c.rect.x, y = c.rect.y;
    if (a % 3 == 1) x += (c.rect.width - float(t->width)) / 2;
    if (a % 3 == 2) x += c.rect.width - float(t->width);
    if (a / 3 == 1) y += (c.rect.height - float(t->height)) / 2;
    if (a / 3 == 2) y += c.rect.height - float(t->height);
    // A turned text turns about its rectangle's centre, like any quad.
    float cx = c.rect.x + c.rect.width / 2, cy = c.rect.y + c.rect.height / 2;
    float dx = x + float(t->width) / 2 - cx, dy = y + float(t->height) / 2 - cy;
    float ca = std::cos(c.angle), sa = std::sin(c.angle);
    float ox = cx + dx * ca + dy * sa, oy = cy - dx * sa + dy * ca;
    ScreenRect at{ox - float(t->width) / 2, oy - float(t->height) / 2, float(t->width), float(t->height)};
    if (c.angle == 0) {  // on whole pixels the letters stay as sharp as they were rendered
      at.x = std::round(at.x);
      at.y = std::round(at.y);
    }
    auto copy = [&](float x, float y, const Color& k) {
      quad(t->texture, {at.x + x, at.y + y, at.width, at.height}, 0, 0, 1, 1, k, c.angle);
    };
    if (c.type.shadow > 0) copy(c.type.shadow, c.type.shadow, c.type.shadowColor);
    if (c.type.outline > 0) {  // eight copies around the letters make their outline
      const float o = c.type.outline, d = o * 0.7071f;
      const float around[8][2] = {{o, 0}, {-o, 0}, {0, o}, {0, -o}, {d, d}, {-d, d}, {d, -d}, {-d, -d}};
      for (auto& p : around) copy(p[0], p[1], c.type.outlineColor);
    }
    copy(0, 0, c.color);
  }

  void clip(const ScreenRect& r) {
    flush();
    if (r.width <= 0) {
      glDisable(GL_SCISSOR_TEST);
      return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(GLint(r.x), GLint(float(screenH) - r.y - r.height), GLsizei(r.width), GLsizei(r.height));
  }

  void dropStaleTexts() {
    // Texts not drawn for a few seconds go, so changing labels do not pile up textures.
    if (texts.size() < 256) return;
    for (auto it = texts.begin(); it != texts.end();)
      if (frameNo - it->second.lastUsed > 300) {
        glDeleteTextures(1, &it->second.texture);
        it = texts.erase(it);
      } else {
        ++it;
      }
  }

  void dropStalePictures() {
    for (auto it = pictures.begin(); it != pictures.end();)
      if (it->second.picture.expired()) {
        glDeleteTextures(1, &it->second.texture);
        it = pictures.erase(it);
      } else {
        ++it;
      }
  }
};

std::unique_ptr<GlRenderer> GlRenderer::create(const std::string& fontPath, std::string* error) {
  FontSet fonts;
  fonts.regular = fontPath;
  return create(fonts, error);
}

std::unique_ptr<GlRenderer> GlRenderer::create(const FontSet& fonts, std::string* error) {
  auto impl = std::make_unique<Impl>();
  impl->fontSet = fonts;
  const std::string& fontPath = fonts.regular;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    *error = std::string("font library: ") + TTF_GetError();
    return nullptr;
  }
  if (fontPath.empty() || !impl->font(0, 24)) {
    *error = "no usable font at '" + fontPath + "'";
    return nullptr;
  }
  for (int pass = 0; pass < kPassCount; ++pass) {
    std::string defines = std::string("#version 330 core\n") + (sampled(pass) ? "#define PICTURE\n" : "") +
                          (pass >= kShape ? "#define SHAPED\n" : "");
    auto source = [&](const char* text) { return defines + (std::strchr(text, '\n') + 1); };  // after its #version
    impl->programs[pass] = detail::linkProgram(source(kVertexShader).c_str(), source(kFragmentShader).c_str(), error);
    if (!impl->programs[pass]) return nullptr;
    impl->uScreen[pass] = glGetUniformLocation(impl->programs[pass], "screen");
  }
  glGenVertexArrays(1, &impl->vao);
  glGenBuffers(1, &impl->vbo);
  glBindVertexArray(impl->vao);
  glBindBuffer(GL_ARRAY_BUFFER, impl->vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(4 * sizeof(float)));
  for (GLuint k = 3; k <= 5; ++k) {  // shape, edge and outline colour: four floats each after the colour
    glEnableVertexAttribArray(k);
    glVertexAttribPointer(k, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>((8 + 4 * (k - 3)) * sizeof(float)));
  }
  const uint8_t whitePixel[4] = {255, 255, 255, 255};
  impl->white = makeTexture(1, 1, whitePixel);
  impl->world =
      detail::WorldPass::create([raw = impl.get()](const Picture& p) { return raw->pictureTexture(p); }, error);
  if (!impl->world) return nullptr;
  return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlRenderer::~GlRenderer() = default;

void GlRenderer::draw(const FrameDrawList& frame) {
  Impl& m = *impl_;
  m.frameNo++;
  m.screenH = frame.height;
  glViewport(0, 0, frame.width, frame.height);
  glClearColor(0.08f, 0.10f, 0.16f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The 3D world draws here with the depth test on; the UI follows on top without it.
  if (frame.world.active)
    m.world->draw(frame.world, frame.width, frame.height);
  else
    m.world->skip();
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // Colours blend by alpha; the alpha channel adds up, so a read-back screen is opaque where its backdrop is.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const float sw = float(std::max(1, frame.width)), sh = float(std::max(1, frame.height));
  for (int pass = 0; pass < kPassCount; ++pass) {
    glUseProgram(m.programs[pass]);
    glUniform2f(m.uScreen[pass], sw, sh);
  }
  m.boundPass = kPassCount - 1;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, m.white);
  m.boundTexture = m.batchTexture = m.white;
  m.boundBlend = m.batchBlend = true;
  m.batchPass = kFlat;
  glBindVertexArray(m.vao);
  ScreenRect currentClip;
  m.clip(currentClip);
  for (const DrawCommand& c : frame.commands) {
    if (c.clip.x != currentClip.x || c.clip.y != currentClip.y || c.clip.width != currentClip.width ||
        c.clip.height != currentClip.height) {
      currentClip = c.clip;
      m.clip(currentClip);
    }
    if (c.kind == DrawCommand::Kind::Text)
      m.text(c);
    else
      m.box(c);
  }
  m.flush();
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  m.dropStaleTexts();
  m.dropStalePictures();
}

int GlRenderer::worldDrawCalls() const { return impl_->world->drawCalls(); }
int GlRenderer::keptShadowDraws() const { return impl_->world->keptShadowDraws(); }

void GlRenderer::setSplitBoxes(bool on) { impl_->cutBoxes = on; }

std::vector<uint8_t> GlRenderer::readPixels(int width, int height) const {
  std::vector<uint8_t> rows(size_t(width) * size_t(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  std::vector<uint8_t> out(rows.size());
  size_t stride = size_t(width) * 4;
  for (int y = 0; y < height; ++y)  // GL's first row is the bottom one
    std::memcpy(out.data() + size_t(y) * stride, rows.data() + size_t(height - 1 - y) * stride, stride);
  return out;
}

FontSet findFonts(const std::string& assetsDir) {
  FontSet f;
  auto first = [](std::initializer_list<std::string> paths) {
    for (auto& p : paths)
      if (std::filesystem::exists(p)) return p;
    return std::string();
  };
  f.regular = first({assetsDir + "/fonts/Inter-Regular.otf", "/usr/share/fonts/opentype/inter/Inter-Regular.otf"});
  f.bold = first({assetsDir + "/fonts/Inter-Bold.otf", "/usr/share/fonts/opentype/inter/Inter-Bold.otf"});
  f.fallback = findDefaultFont(assetsDir);
  f.fallbackBold =
      first({assetsDir + "/fonts/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
             "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf", "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf"});
  if (f.regular.empty()) {  // no Inter: DejaVu Sans for everything
    f.regular = f.fallback;
    f.bold = f.fallbackBold;
    f.fallback.clear();
    f.fallbackBold.clear();
  }
  return f;
}

std::string findDefaultFont(const std::string& assetsDir) {
  const std::string candidates[] = {
      assetsDir + "/fonts/DejaVuSans.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/TTF/DejaVuSans.ttf",
      "/usr/share/fonts/dejavu/DejaVuSans.ttf",
  };
  for (auto& c : candidates)
    if (std::filesystem::exists(c)) return c;
  return {};
}

}  // namespace cc
