#include "app/centocubi/desktop.h"

#include "app/centocubi/desktop_controllers.h"
#include "app/centocubi/desktop_keys.h"
#include "app/centocubi/sdl_display.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/app/display.h"
#include "engine/audio/audio.h"
#include "engine/audio/sound_device_opener.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/media/encode_png.h"
#include "engine/render/frame.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_navigation.h"

namespace cc {

namespace {

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct SdlVideo {
  bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  ~SdlVideo() {
    if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};
struct WindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct ContextDeleter {
  void operator()(void* c) const { SDL_GL_DeleteContext(c); }
};

// Window points to drawable pixels (they differ on high-DPI screens).
glm::vec2 toPixels(SDL_Window* w, int x, int y) {
  int ww, wh, dw, dh;
  SDL_GetWindowSize(w, &ww, &wh);
  SDL_GL_GetDrawableSize(w, &dw, &dh);
  return {float(x) * float(dw) / float(std::max(1, ww)), float(y) * float(dh) / float(std::max(1, wh))};
}

}  // namespace

int runDesktop(const DesktopOptions& o, const GameSetup& setup) {
  // Without any display SDL would fail slowly or pick a driver that cannot show a window.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) return -1;
  double sdlStart = steadySeconds();
  // Only a real display: left to itself SDL falls back to drivers that show no window
  // (and then spins with nothing on screen) when the X server named by DISPLAY is gone.
  if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
  SdlVideo video;
  if (!video.ok) {
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "centocubi: the display %s cannot be reached: %s\n",
                 display ? display : std::getenv("WAYLAND_DISPLAY"), SDL_GetError());
    return -1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  std::unique_ptr<SDL_Window, WindowDeleter> window(
      SDL_CreateWindow("Cento Cubi", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!window) {
    std::fprintf(stderr, "centocubi: no window: %s\n", SDL_GetError());
    return -1;
  }
  std::unique_ptr<void, ContextDeleter> context(SDL_GL_CreateContext(window.get()));
  if (!context) {
    std::fprintf(stderr, "centocubi: no OpenGL 3.3 context: %s\n", SDL_GetError());
    return -1;
  }
  bool vsync = SDL_GL_SetSwapInterval(1) == 0;  // until the game's setting is applied
  SDL_StartTextInput();                         // typed text (layouts, accents) for the text fields
  double sdlTime = steadySeconds() - sdlStart;

  double t0 = steadySeconds();
  std::string error;
  auto renderer = GlRenderer::create(findFonts(o.assetsDir), &error);
  if (!renderer) {
    std::fprintf(stderr, "centocubi: %s\n", error.c_str());
    return 1;
  }

  double tRenderer = steadySeconds();
  EngineOptions eo = o.engine;
  eo.headless = false;
  eo.holdUntilFirstFrame = true;  // start-up writes wait until the window shows something
  Engine engine(eo);
  engine.log().addSink(std::make_shared<ConsoleSink>());
  // Finding no sound device can take a tenth of a second: the window does not wait for it.
  SoundDeviceOpener sound(engine, [&o](double seconds, const std::string&) {
    if (o.timing)
      std::printf("timing: sound device ready %.1f ms after start, %.1f ms on its own thread\n",
                  (steadySeconds() - o.processStart) * 1000.0, seconds * 1000.0);
  });
  double tEngine = steadySeconds();
  setup(engine);
  double tSetup = steadySeconds();
  EventQueue& input = engine.service<Input>().queue();
  // Keys and controllers move the selection through the engine's input.
  UINavigation& navigation = engine.service<UINavigation>();
  if (o.back)
    navigation.back = [&engine, back = o.back] { back(engine); };
  else if (!navigation.back)
    navigation.back = [&engine] { engine.quit(); };
  SdlControllers controllers;
  glm::vec2 pointer{0.0f};

  auto& screen = engine.service<UIScreen>();
  SdlDisplay sdlDisplay;  // the game's vertical-sync setting and pointer image
  int frames = 0;
  bool firstPresented = false;
  const double frameBudget = 1.0 / 60.0;
  while (!engine.quitRequested()) {
    double frameStart = steadySeconds();
    int dw, dh;
    SDL_GL_GetDrawableSize(window.get(), &dw, &dh);
    screen.size = {dw, dh};
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      EventSystem* es = EventSystem::current(engine);
      switch (ev.type) {
        case SDL_QUIT:
          engine.quit();
          break;
        case SDL_MOUSEMOTION: {
          glm::vec2 p = toPixels(window.get(), ev.motion.x, ev.motion.y);
          pointer = p;
          input.push(InputEvent::pointerMove(p, toPixels(window.get(), ev.motion.xrel, ev.motion.yrel)));
          if (es) es->pointerMove(p);
          break;
        }
        case SDL_MOUSEBUTTONDOWN: {
          if (ev.button.which == SDL_TOUCH_MOUSEID) break;  // touches come as finger events
          glm::vec2 p = toPixels(window.get(), ev.button.x, ev.button.y);
          input.push(InputEvent::buttonDown(ev.button.button - 1, p));
          if (es) es->pointerDown(p, ev.button.button - 1);
          break;
        }
        case SDL_MOUSEBUTTONUP: {
          if (ev.button.which == SDL_TOUCH_MOUSEID) break;
          glm::vec2 p = toPixels(window.get(), ev.button.x, ev.button.y);
          input.push(InputEvent::buttonUp(ev.button.button - 1, p));
          if (es) es->pointerUp(p, ev.button.button - 1);
          break;
        }
        case SDL_MOUSEWHEEL: {
          // Lines, y up; a trackpad's "natural" scrolling comes flipped.
          glm::vec2 wheel{float(ev.wheel.x), float(ev.wheel.y)};
          if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) wheel = -wheel;
          input.push(InputEvent::wheel(wheel));
          if (es) es->scroll(pointer, wheel);
          break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          glm::vec2 p{ev.tfinger.x * float(dw), ev.tfinger.y * float(dh)};
          TouchPhase phase = ev.type == SDL_FINGERDOWN ? TouchPhase::Began
                             : ev.type == SDL_FINGERUP ? TouchPhase::Ended
                                                       : TouchPhase::Moved;
          input.push(InputEvent::touch(int(ev.tfinger.fingerId), phase, p));
          if (es && phase == TouchPhase::Began) es->pointerDown(p);
          if (es && phase == TouchPhase::Ended) es->pointerUp(p);
          break;
        }
        default:
          if (!handleKeyEvent(ev, input)) controllers.handle(ev, input);
          break;
      }
    }
    engine.frame();
    vsync = sdlDisplay.apply(engine.service<Display>());
    renderer->draw(buildFrame(engine));
    SDL_GL_SwapWindow(window.get());
    ++frames;
    if (!firstPresented) {
      firstPresented = true;
      const double now = steadySeconds();
      if (o.timing) {
        std::printf("timing: first frame presented %.1f ms after start; SDL video init and window %.1f ms\n",
                    (now - o.processStart) * 1000.0, sdlTime * 1000.0);
        std::printf(
            "timing: before SDL %.1f ms, renderer %.1f ms, engine %.1f ms, scenes %.1f ms, first frame %.1f ms\n",
            (sdlStart - o.processStart) * 1000.0, (tRenderer - t0) * 1000.0, (tEngine - tRenderer) * 1000.0,
            (tSetup - tEngine) * 1000.0, (now - tSetup) * 1000.0);
        std::fflush(stdout);
      }
      engine.firstFramePresented();
      if (o.timing)
        std::printf("timing: start-up writes after the first frame %.1f ms\n", (steadySeconds() - now) * 1000.0);
    }
    if (!o.screenshot.empty() && frames >= std::max(1, o.frames)) {
      auto pixels = renderer->readPixels(dw, dh);
      if (std::string why; !cc::writePng(o.screenshot, dw, dh, pixels, &why)) {
        std::fprintf(stderr, "centocubi: cannot write %s: %s\n", o.screenshot.c_str(), why.c_str());
        return 1;
      }
      break;
    }
    if (o.frames > 0 && frames >= o.frames) break;
    if (!vsync) {  // no vsync here: cap at 60 frames a second
      double left = frameBudget - (steadySeconds() - frameStart);
      if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
    }
  }
  return 0;
}

}  // namespace cc
