#pragma once
// The headless harness: an engine on a manual clock with a fixed seed, a
// temporary data folder and a captured log. Tests build scenes, step frames or
// seconds and read the log.

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/engine.h"

namespace cc::testing {

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;  // owns the folder on disk
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct TestGameOptions {
  uint64_t seed = 1234;
  std::filesystem::path dataDir;  // empty: a temporary folder of its own
  bool echoLog = false;           // also print the log (handy when a test fails)
  std::string userAgent;          // what the game's web downloads call themselves
};

class TestGame {
 public:
  explicit TestGame(TestGameOptions options = {});
  ~TestGame();

  Engine& engine() { return *engine_; }
  Engine* operator->() { return engine_.get(); }
  ManualClock& clock() { return *clock_; }
  CaptureSink& log() { return *log_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }

  // Steps n frames of dt seconds each (real and, at time scale 1, scaled).
  void frames(int n, double dt = 1.0 / 60.0);
  // Steps frames of dt until at least `seconds` have passed.
  void seconds(double seconds, double dt = 1.0 / 60.0);
  // Steps frames until pred() holds; false when maxFrames ran out first.
  bool until(const std::function<bool()>& pred, int maxFrames = 10000, double dt = 1.0 / 60.0);

  // Registers a scene made by `builder` and loads it now.
  int loadScene(std::string name, SceneBuilder builder);

  bool logged(std::string_view text) const { return log_->contains(text); }
  bool loggedError(std::string_view text) const { return log_->contains(LogLevel::Error, text); }

 private:
  std::unique_ptr<TempDir> temp_;
  std::filesystem::path dataDir_;
  std::shared_ptr<ManualClock> clock_;
  std::shared_ptr<CaptureSink> log_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace cc::testing
