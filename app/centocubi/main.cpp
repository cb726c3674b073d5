// The game's executable: a window when there is a display, otherwise (or with
// --headless) one quiz level played by a scripted player, its event log printed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/centocubi/desktop.h"
#include "app/centocubi/game.h"
#include "app/centocubi/headless_player.h"
#include "app/centocubi/quiz_event_log.h"
#include "engine/engine.h"
#include "scenes/menu_scene.h"

namespace {

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Options {
  bool headless = false;
  std::string dataDir;
  uint64_t seed = 0;
  bool seeded = false;
  bool demo = false;     // the scripted player plays in the window too
  std::string cloudUrl;  // the online service; empty: as the preferences say
  cc::DesktopOptions desktop;
};

[[noreturn]] void usage(int code) {
  std::puts(
      "usage: centocubi [--headless] [--data-dir DIR] [--seed N]\n"
      "                 [--screenshot FILE.png] [--frames N] [--timing] [--demo] [--cloud URL]");
  std::exit(code);
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) usage(2);
      return argv[++i];
    };
    if (a == "--headless")
      o.headless = true;
    else if (a == "--data-dir")
      o.dataDir = value();
    else if (a == "--seed") {
      o.seed = std::strtoull(value(), nullptr, 10);
      o.seeded = true;
    } else if (a == "--screenshot")
      o.desktop.screenshot = value();
    else if (a == "--frames")
      o.desktop.frames = std::atoi(value());
    else if (a == "--timing")
      o.desktop.timing = true;
    else if (a == "--demo")
      o.demo = true;
    else if (a == "--cloud")
      o.cloudUrl = value();
    else if (a == "--help")
      usage(0);
    else {
      std::fprintf(stderr, "centocubi: unknown option %s\n", argv[i]);
      usage(2);
    }
  }
  return o;
}

// Frames of 1/60 s on a clock of their own: as fast as they come and repeatable.
int runHeadless(const Options& o, const cc::GameOptions& game) {
  auto clock = std::make_shared<cc::ManualClock>();
  cc::EngineOptions eo;
  if (!o.dataDir.empty()) eo.dataDir = o.dataDir;
  eo.seed = o.seeded ? o.seed : 7;
  eo.clock = clock;
  eo.headless = true;
  cc::Engine engine(eo);
  engine.log().addSink(std::make_shared<cc::ConsoleSink>());
  engine.log().info("Cento Cubi senza finestra: un livello del quiz, risposte automatiche");
  cc::setupGame(engine, game);
  cc::Node& player = engine.createNode("HeadlessPlayer");
  player.keepAcrossLoads();
  player.add<cc::HeadlessPlayer>();
  player.add<cc::QuizEventLog>();
  const int maxFrames = 60 * 60 * 20;  // twenty minutes of game time at most
  int frame = 0;
  for (; frame < maxFrames && !engine.quitRequested(); ++frame) {
    clock->advance(1.0 / 60.0);
    engine.frame();
  }
  if (!engine.quitRequested()) {
    std::fprintf(stderr, "centocubi: the level did not end in %d frames\n", maxFrames);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  double start = steadySeconds();
  Options o = parse(argc, argv);
  o.desktop.processStart = start;
  o.desktop.dataDir = o.dataDir;
  cc::GameOptions game;
  game.assetsDir = CENTOCUBI_ASSETS_DIR;
  game.cloudUrl = o.cloudUrl;
  // Esc goes back to the menu, and from the menu out of the game.
  o.desktop.back = [](cc::Engine& e) {
    int menu = e.scenes().indexOf(cc::kMenuScene);
    if (menu < 0 || e.scenes().activeIndex() == menu)
      e.quit();
    else
      e.scenes().load(menu);
  };
  if (!o.headless) {
    int rc = cc::runDesktop(o.desktop, [&](cc::Engine& e) {
      cc::setupGame(e, game);
      cc::Node& events = e.createNode("QuizEventLog");
      events.keepAcrossLoads();
      events.add<cc::QuizEventLog>();
      if (o.demo) events.add<cc::HeadlessPlayer>();
    });
    if (rc >= 0) return rc;
    std::fprintf(stderr, "centocubi: no display, playing headless\n");
  }
  return runHeadless(o, game);
}
