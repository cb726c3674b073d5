#include "engine/render/gl/gl_renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <unordered_map>

#include "engine/render/gl/world_pass.h"

namespace cc {

namespace {

constexpr float kTurn = 6.28318531f;

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform vec2 screen;
out vec2 vUv;
out vec4 vColor;
void main() {
  gl_Position = vec4(pos.x / screen.x * 2.0 - 1.0, 1.0 - pos.y / screen.y * 2.0, 0.0, 1.0);
  vUv = uv;
  vColor = color;
})";

const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D picture;
out vec4 outColor;
void main() { outColor = texture(picture, vUv) * vColor; })";

struct Vertex {
  float x, y, u, v, r, g, b, a;
};

struct FontDeleter {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

GLuint compile(GLenum kind, const char* src, std::string* error) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    *error = std::string("shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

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
  GLuint program = 0, vao = 0, vbo = 0, white = 0;
  GLint uScreen = -1;
  std::string fontPath;
  std::map<int, FontPtr> fonts;  // by pixel size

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
  std::map<std::tuple<std::string, int, int, int>, TextEntry> texts;  // text, size, wrap width, alignment
  uint64_t frameNo = 0;
  std::unique_ptr<detail::WorldPass> world;

  std::vector<Vertex> batch;
  GLuint batchTexture = 0;
  int screenH = 0;

  ~Impl() {
    for (auto& [k, e] : pictures) glDeleteTextures(1, &e.texture);
    for (auto& [k, e] : texts) glDeleteTextures(1, &e.texture);
    if (white) glDeleteTextures(1, &white);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
    if (program) glDeleteProgram(program);
  }

  TTF_Font* font(int px) {
    px = std::clamp(px, 4, 400);
    auto it = fonts.find(px);
    if (it != fonts.end()) return it->second.get();
    FontPtr f(TTF_OpenFont(fontPath.c_str(), px));
    TTF_Font* raw = f.get();
    if (f) {
      TTF_SetFontWrappedAlign(raw, TTF_WRAPPED_ALIGN_CENTER);
      fonts.emplace(px, std::move(f));
    }
    return raw;
  }

  void flush() {
    if (batch.empty()) return;
    glBindTexture(GL_TEXTURE_2D, batchTexture);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch.size() * sizeof(Vertex)), batch.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(batch.size()));
    batch.clear();
  }

  // A quad, turned by `angle` about its centre, optionally only the sector
  // wedgeFrom..wedgeTo of it (radial fills). Angles counter-clockwise on screen.
  void quad(GLuint texture, const ScreenRect& r, float u0, float v0, float u1, float v1, const Color& c,
            float angle = 0, float wedgeFrom = 0, float wedgeTo = kTurn) {
    if (texture != batchTexture) {
      flush();
      batchTexture = texture;
    }
    float hw = r.width / 2, hh = r.height / 2;
    float cx = r.x + hw, cy = r.y + hh;
    float ca = std::cos(angle), sa = std::sin(angle);
    // Local points have y up; the screen's y goes down.
    auto vertex = [&](float x, float y) {
      float u = u0 + (hw > 0 ? x / (2 * hw) + 0.5f : 0.5f) * (u1 - u0);
      float v = v0 + (hh > 0 ? 0.5f - y / (2 * hh) : 0.5f) * (v1 - v0);
      float rx = x * ca - y * sa, ry = x * sa + y * ca;
      return Vertex{cx + rx, cy - ry, u, v, c.r, c.g, c.b, c.a};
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
      float k = std::min(std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e9f, std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e9f);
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
    auto key = std::make_tuple(c.text, px, wrap, int(c.align));
    auto it = texts.find(key);
    if (it != texts.end()) {
      it->second.lastUsed = frameNo;
      return &it->second;
    }
    TTF_Font* f = font(px);
    if (!f) return nullptr;
    SDL_Color opaque{255, 255, 255, 255};
    SurfacePtr s(TTF_RenderUTF8_Blended_Wrapped(f, c.text.c_str(), opaque, Uint32(wrap)));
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
    quad(t->texture, {ox - float(t->width) / 2, oy - float(t->height) / 2, float(t->width), float(t->height)}, 0, 0, 1,
         1, c.color, c.angle);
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
  auto impl = std::make_unique<Impl>();
  impl->fontPath = fontPath;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    *error = std::string("font library: ") + TTF_GetError();
    return nullptr;
  }
  if (fontPath.empty() || !impl->font(24)) {
    *error = "no usable font at '" + fontPath + "'";
    return nullptr;
  }
  GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, error);
  GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, kFragmentShader, error) : 0;
  if (!vs || !fs) return nullptr;
  impl->program = glCreateProgram();
  glAttachShader(impl->program, vs);
  glAttachShader(impl->program, fs);
  glLinkProgram(impl->program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(impl->program, GL_LINK_STATUS, &ok);
  if (!ok) {
    *error = "shader program did not link";
    return nullptr;
  }
  impl->uScreen = glGetUniformLocation(impl->program, "screen");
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
  const uint8_t whitePixel[4] = {255, 255, 255, 255};
  impl->white = makeTexture(1, 1, whitePixel);
  impl->world = detail::WorldPass::create([raw = impl.get()](const Picture& p) { return raw->pictureTexture(p); }, error);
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
  if (frame.world.active) m.world->draw(frame.world, frame.width, frame.height);
  else m.world->skip();
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(m.program);
  glUniform2f(m.uScreen, float(std::max(1, frame.width)), float(std::max(1, frame.height)));
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(m.vao);
  m.batchTexture = m.white;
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
      m.quad(c.picture ? m.pictureTexture(c.picture) : m.white, c.rect, c.u0, c.v0, c.u1, c.v1, c.color, c.angle,
             c.wedgeFrom, c.wedgeTo);
  }
  m.flush();
  glDisable(GL_SCISSOR_TEST);
  m.dropStaleTexts();
  m.dropStalePictures();
}

int GlRenderer::worldDrawCalls() const { return impl_->world->drawCalls(); }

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
