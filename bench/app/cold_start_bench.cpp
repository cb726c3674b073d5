// The game's cold start under a display (run it under Xvfb with no sound card:
// DISPLAY=:97 bench_cold_start), whole process and first frame, against a bare
// program that opens the same window and presents one cleared frame. Each
// iteration starts both, one after the other, so a busy machine weighs on both
// sides alike; the counters give both sides and their ratios.
//   ColdStart: the data folder of an earlier run (the usual start).
//   FirstStart: a fresh data folder each time (the first start's writes too).
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/testing/test_game.h"

namespace {

struct Run {
  bool ok = false;
  double wallMs = 0;        // from the start of the process to its end
  double firstFrameMs = 0;  // as the program itself prints it
};

// Runs argv with its output in a pipe; the sound library's complaints go to /dev/null.
Run run(std::vector<std::string> args) {
  int out[2];
  if (pipe(out) != 0) return {};
  const auto t0 = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    if (FILE* null = std::fopen("/dev/null", "w")) dup2(fileno(null), 2);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  Run r;
  r.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  const auto at = text.find("first frame presented ");
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && at != std::string::npos;
  if (r.ok) r.firstFrameMs = std::atof(text.c_str() + at + std::string("first frame presented ").size());
  return r;
}

void coldStart(benchmark::State& state, bool freshFolder) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no DISPLAY: run under Xvfb");
    return;
  }
  cc::testing::TempDir dir;
  const std::string data = (dir.path() / "data").string();
  auto game = [&] { return run({CENTOCUBI, "--data-dir", data, "--frames", "1", "--timing"}); };
  if (!freshFolder && !game().ok) state.SkipWithError("the game did not start");
  double gameWall = 0, bareWall = 0, gameFirst = 0, bareFirst = 0;
  for (auto _ : state) {
    if (freshFolder) {
      state.PauseTiming();
      std::filesystem::remove_all(data);
      state.ResumeTiming();
    }
    const Run bare = run({BARE_WINDOW, "--timing"});
    const Run g = game();
    if (!bare.ok || !g.ok) {
      state.SkipWithError("a program failed");
      break;
    }
    gameWall += g.wallMs;
    bareWall += bare.wallMs;
    gameFirst += g.firstFrameMs;
    bareFirst += bare.firstFrameMs;
  }
  const double n = double(state.iterations());
  state.counters["game_ms"] = gameWall / n;
  state.counters["bare_ms"] = bareWall / n;
  state.counters["ratio"] = gameWall / bareWall;
  state.counters["game_first_frame_ms"] = gameFirst / n;
  state.counters["bare_first_frame_ms"] = bareFirst / n;
  state.counters["first_frame_ratio"] = gameFirst / bareFirst;
}

void BM_ColdStart(benchmark::State& state) { coldStart(state, false); }
BENCHMARK(BM_ColdStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

void BM_FirstStart(benchmark::State& state) { coldStart(state, true); }
BENCHMARK(BM_FirstStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

}  // namespace
