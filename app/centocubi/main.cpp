// The game's executable. With no display (or --headless) it plays a short
// scene without a window and prints its event log.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/engine.h"

namespace {

struct Options {
  bool headless = false;
  std::string dataDir;
  uint64_t seed = 0;
  bool seeded = false;
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--headless") o.headless = true;
    else if (a == "--data-dir" && i + 1 < argc) o.dataDir = argv[++i];
    else if (a == "--seed" && i + 1 < argc) { o.seed = std::strtoull(argv[++i], nullptr, 10); o.seeded = true; }
    else if (a == "--help") {
      std::puts("usage: centocubi [--headless] [--data-dir DIR] [--seed N]");
      std::exit(0);
    } else {
      std::fprintf(stderr, "centocubi: unknown option %s\n", argv[i]);
      std::exit(2);
    }
  }
  return o;
}

// A countdown that logs each step and ends the game: the smallest scene that
// shows the engine's frame, routine and log working together.
struct Countdown : cc::Component {
  cc::Routine run() {
    for (int i = 3; i > 0; --i) {
      engine().log().info("Countdown: " + std::to_string(i));
      co_await cc::Seconds{0.5};
    }
    engine().log().info("Countdown: via!");
    engine().quit();
  }
  void onStart() override { startRoutine(run()); }
};

}  // namespace

int main(int argc, char** argv) {
  Options o = parse(argc, argv);
  cc::EngineOptions eo;
  if (!o.dataDir.empty()) eo.dataDir = o.dataDir;
  if (o.seeded) eo.seed = o.seed;
  eo.headless = true;
  // Headless frames advance a clock of their own by 1/60 s: fast and repeatable.
  auto clock = std::make_shared<cc::ManualClock>();
  eo.clock = clock;
  cc::Engine engine(eo);
  engine.log().addSink(std::make_shared<cc::ConsoleSink>());
  engine.scenes().add("Demo", [](cc::Engine& e) { e.createNode("Countdown").add<Countdown>(); });
  engine.scenes().loadNow(0);
  // Headless: frames of 1/60 s as fast as they come, until the scene quits.
  for (int frame = 0; frame < 60 * 60 && !engine.quitRequested(); ++frame) {
    clock->advance(1.0 / 60.0);
    engine.frame();
  }
  return 0;
}
