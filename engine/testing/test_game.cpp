#include "engine/testing/test_game.h"

#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <random>

namespace cc::testing {

TempDir::TempDir() {
  auto base = std::filesystem::temp_directory_path();
  std::random_device rd;
  for (int i = 0; i < 100; ++i) {
    auto p = base / ("engine-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    if (std::filesystem::create_directory(p)) {
      path_ = p;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

namespace {
class EchoSink : public LogSink {
 public:
  void write(const LogLine& l) override { console.write(l); }
  ConsoleSink console;
};
}  // namespace

TestGame::TestGame(TestGameOptions options) {
  if (options.dataDir.empty()) {
    temp_ = std::make_unique<TempDir>();
    dataDir_ = temp_->path();
  } else {
    dataDir_ = options.dataDir;
  }
  clock_ = std::make_shared<ManualClock>();
  log_ = std::make_shared<CaptureSink>();
  EngineOptions eo;
  eo.dataDir = dataDir_;
  eo.clock = clock_;
  eo.seed = options.seed;
  eo.headless = true;
  eo.userAgent = options.userAgent;
  engine_ = std::make_unique<Engine>(eo);
  engine_->log().addSink(log_);
  if (options.echoLog || std::getenv("CENTOCUBI_TEST_LOG")) engine_->log().addSink(std::make_shared<EchoSink>());
}

TestGame::~TestGame() { engine_.reset(); }

void TestGame::frames(int n, double dt) {
  for (int i = 0; i < n; ++i) {
    clock_->advance(dt);
    engine_->frame();
  }
}

void TestGame::seconds(double s, double dt) {
  int n = int(std::ceil(s / dt - 1e-9));
  frames(n, dt);
}

bool TestGame::until(const std::function<bool()>& pred, int maxFrames, double dt) {
  for (int i = 0; i < maxFrames; ++i) {
    if (pred()) return true;
    frames(1, dt);
  }
  return pred();
}

int TestGame::loadScene(std::string name, SceneBuilder builder) {
  int index = engine_->scenes().add(std::move(name), std::move(builder));
  engine_->scenes().loadNow(index);
  return index;
}

}  // namespace cc::testing
