// Draws every screen of the game into PNG files with the real renderer, for
// looking at them: build/bin/screen_gallery DIR [WIDTHxHEIGHT ...] [--text 125]
// (default 1280x720, text at 100 %), and the world's moments (world_shots.h).
// Needs a display (a virtual one does: xvfb-run -a). Each screen is
// drawn into an off-screen framebuffer of the size asked for.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/media/encode_png.h"
#include "engine/render/frame.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/testing/gl_window.h"
#include "engine/ui/ui.h"
#include "tests/scenes/screen_gallery.h"
#include "tests/scenes/world_shots.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: screen_gallery DIR [WIDTHxHEIGHT ...] [--only NAME] [--text 100|125|150]\n");
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  std::vector<std::pair<int, int>> sizes;
  std::string only;
  int text = 100;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    int w = 0, h = 0;
    if (a == "--only" && i + 1 < argc)
      only = argv[++i];
    else if (a == "--text" && i + 1 < argc)
      text = std::atoi(argv[++i]);
    else if (std::sscanf(a.c_str(), "%dx%d", &w, &h) == 2)
      sizes.emplace_back(w, h);
  }
  if (sizes.empty()) sizes.emplace_back(1280, 720);

  std::string error;
  auto window = cc::testing::GlWindow::open(64, 64, &error);
  if (!window) {
    std::fprintf(stderr, "screen_gallery: %s\n", error.c_str());
    return 1;
  }
  auto renderer = cc::GlRenderer::create(cc::findFonts(CENTOCUBI_ASSETS_DIR), &error);
  if (!renderer) {
    std::fprintf(stderr, "screen_gallery: %s\n", error.c_str());
    return 1;
  }
  int failed = 0;
  for (auto [w, h] : sizes) {
    cc::testing::Framebuffer picture(w, h);  // the 3D world needs its depth buffer, as the window has
    std::vector<cc::gallery::Screen> all = cc::gallery::screens();
    all.insert(all.end(), cc::gallery::worldShots().begin(), cc::gallery::worldShots().end());
    for (const auto& screen : all) {
      if (!only.empty() && screen.name != only) continue;
      cc::testing::TestGame g;
      cc::gallery::startGame(g, w, h, text);
      if (!screen.reach(g)) {
        std::fprintf(stderr, "screen_gallery: %s not reached\n", screen.name.c_str());
        ++failed;
        continue;
      }
      renderer->draw(cc::buildFrame(g.engine()));  // the 3D world under the canvas, as the game draws it
      auto pixels = renderer->readPixels(w, h);
      std::string file = (dir / (screen.name + "_" + std::to_string(w) + "x" + std::to_string(h) +
                                 (text != 100 ? "_" + std::to_string(text) : std::string()) + ".png"))
                             .string();
      if (!cc::writePng(file, w, h, pixels))
        ++failed;
      else
        std::printf("%s\n", file.c_str());
    }
  }
  renderer.reset();
  return failed ? 1 : 0;
}
