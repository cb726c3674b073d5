// Draws every screen of the game into PNG files with the real renderer, for
// looking at them: build/bin/screen_gallery DIR [WIDTHxHEIGHT ...] (default
// 1280x720). Needs a display (a virtual one does: xvfb-run -a). Each screen is
// drawn into an off-screen framebuffer of the size asked for.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/media/encode_png.h"
#include "engine/render/frame.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/ui/ui.h"
#include "tests/scenes/screen_gallery.h"

namespace {}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: screen_gallery DIR [WIDTHxHEIGHT ...] [--only NAME]\n");
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  std::vector<std::pair<int, int>> sizes;
  std::string only;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    int w = 0, h = 0;
    if (a == "--only" && i + 1 < argc)
      only = argv[++i];
    else if (std::sscanf(a.c_str(), "%dx%d", &w, &h) == 2)
      sizes.emplace_back(w, h);
  }
  if (sizes.empty()) sizes.emplace_back(1280, 720);

  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "screen_gallery: no display: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_Window* window = SDL_CreateWindow("gallery", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "screen_gallery: no OpenGL 3.3 context: %s\n", SDL_GetError());
    return 1;
  }
  std::string error;
  auto renderer = cc::GlRenderer::create(cc::findFonts(CENTOCUBI_ASSETS_DIR), &error);
  if (!renderer) {
    std::fprintf(stderr, "screen_gallery: %s\n", error.c_str());
    return 1;
  }
  int failed = 0;
  for (auto [w, h] : sizes) {
    GLuint fbo = 0, colour = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    // The 3D world needs a depth buffer of its own here, as the window has.
    GLuint depth = 0;
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    for (const auto& screen : cc::gallery::screens()) {
      if (!only.empty() && screen.name != only) continue;
      cc::testing::TestGame g;
      cc::gallery::startGame(g, w, h);
      if (!screen.reach(g)) {
        std::fprintf(stderr, "screen_gallery: %s not reached\n", screen.name.c_str());
        ++failed;
        continue;
      }
      renderer->draw(cc::buildFrame(g.engine()));  // the 3D world under the canvas, as the game draws it
      auto pixels = renderer->readPixels(w, h);
      std::string file = (dir / (screen.name + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png")).string();
      if (!cc::writePng(file, w, h, pixels))
        ++failed;
      else
        std::printf("%s\n", file.c_str());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &colour);
    glDeleteRenderbuffers(1, &depth);
    glDeleteFramebuffers(1, &fbo);
  }
  renderer.reset();
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return failed ? 1 : 0;
}
