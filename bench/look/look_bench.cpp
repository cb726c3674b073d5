// The frame time of the question screen: one engine frame plus its draw list
// (headless), and with the draw list drawn by the OpenGL renderer into an
// off-screen framebuffer (needs a display; a virtual one does). The game is
// played to its first question the way a player does: "Gioca senza accedere"
// on the sign-in, "Quiz libero" in the menu, "Gioca" on the start screen.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

#include "app/centocubi/game.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"
#include "platform/cloud/cloud.h"
#include "quiz/orv_game_controller.h"
#include "scenes/menu_scene.h"
#include "scenes/quiz_scene.h"
#include "scenes/signin_scene.h"

namespace {

using namespace cc;

constexpr int kWidth = 1280, kHeight = 720;

bool shown(Engine& e, const std::string& path) {
  Node* n = e.find(path);
  return n && n->activeInHierarchy();
}

// A game at its first question, the answers settled in.
struct QuestionScreen {
  testing::TestGame g;
  bool ok = false;

  QuestionScreen() {
    g->service<UIScreen>().size = {kWidth, kHeight};
    GameOptions o;
    o.assetsDir = CENTOCUBI_ASSETS_DIR;
    setupGame(g.engine(), o);
    const std::string play = kMenuFreeQuiz;                                        // the free quiz, beside the journey
    const std::string guest = std::string(kSignInCanvas) + "/GiocaSenzaAccedere";  // the sign-in comes first
    g.frames(2);  // the first scene asks the cloud, which opens on its worker, whether an account is remembered
    g->service<CloudService>().waitUntilIdle();
    if (!g.until([&] { return shown(g.engine(), guest) || shown(g.engine(), play); }, 600)) return;
    if (shown(g.engine(), guest)) {
      g.seconds(0.5);
      tapPath(g.engine(), guest);
    }
    if (!g.until([&] { return shown(g.engine(), play); }, 600)) return;
    g.seconds(0.5);
    tapPath(g.engine(), play);
    if (!g.until([&] { return shown(g.engine(), kStartButton); }, 600)) return;
    g.seconds(0.5);
    tapPath(g.engine(), kStartButton);
    ok = g.until(
        [&] {
          auto* c = g.engine().findComponent<OrvGameController>();
          return c && c->askingQuestion;
        },
        600);
    g.seconds(0.6);
  }
};

void BM_QuestionScreenFrameHeadless(benchmark::State& state) {
  QuestionScreen s;
  if (!s.ok) return state.SkipWithError("no question reached");
  auto& screen = s.g->service<UIScreen>();
  size_t commands = 0;
  for (auto _ : state) {
    s.g.frames(1);
    FrameDrawList f = screen.buildDrawList(s.g.engine());
    commands = f.commands.size();
    benchmark::DoNotOptimize(f);
  }
  state.counters["commands"] = double(commands);
}
BENCHMARK(BM_QuestionScreenFrameHeadless)->Unit(benchmark::kMicrosecond);

// An OpenGL 3.3 context on a hidden window with a framebuffer of the screen's size.
struct GlTarget {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  GLuint fbo = 0, colour = 0;
  std::unique_ptr<GlRenderer> renderer;

  GlTarget() {
    if (!std::getenv("DISPLAY") || SDL_Init(SDL_INIT_VIDEO) != 0) return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    window = SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) return;
    std::string error;
    renderer = GlRenderer::create(findFonts(CENTOCUBI_ASSETS_DIR), &error);  // the fonts the game draws with
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  }
  ~GlTarget() {
    renderer.reset();
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (colour) glDeleteRenderbuffers(1, &colour);
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

void BM_QuestionScreenFrameDrawn(benchmark::State& state) {
  GlTarget gl;
  if (!gl.renderer) return state.SkipWithError("no display or no OpenGL 3.3");
  QuestionScreen s;
  if (!s.ok) return state.SkipWithError("no question reached");
  auto& screen = s.g->service<UIScreen>();
  for (auto _ : state) {
    s.g.frames(1);
    gl.renderer->draw(screen.buildDrawList(s.g.engine()));
    glFinish();  // the frame is on the framebuffer, not only queued
  }
}
BENCHMARK(BM_QuestionScreenFrameDrawn)->Unit(benchmark::kMicrosecond);

}  // namespace
