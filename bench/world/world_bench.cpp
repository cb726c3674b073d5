// Entering the world: building the scene (one hundred blocks, the road, the
// character, the counter), its 101 block reads from the save store and its
// first frame, headless; against reading the same 101 root files raw (open,
// read, close) in the same run. The ratio is what the scene costs beyond its reads.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "engine/store/preferences.h"
#include "engine/store/save_store.h"
#include "engine/testing/test_game.h"
#include "scenes/world_scene.h"
#include "world/journey_state.h"
#include "world/keys.h"

namespace cc {
namespace {

// A journey under way: every root of a new journey, progress saved, 30 blocks taken.
void journeyUnderWay(Engine& e) {
  SaveStore& store = e.service<SaveStore>();
  for (const SaveRoot& r : newJourneyRoots(store)) store.commit(r);
  for (int n = 1; n <= 30; ++n) {
    SaveRoot b = store.openForWriting(keys::blockRoot(n));
    b.writeInt(keys::presenza, keys::blockTaken);
    store.commit(b);
  }
  e.service<Preferences>().setInt(keys::avvio.name, keys::avvioProgressSaved);
  e.service<Preferences>().flush();
}

void BM_EnterTheWorld(benchmark::State& state) {
  testing::TestGame game;
  Engine& e = game.engine();
  journeyUnderWay(e);
  const int world = e.scenes().add("Mondo", buildWorldScene);
  for (auto _ : state) {
    e.scenes().loadNow(world);
    game.frames(1);
  }
  state.SetItemsProcessed(state.iterations() * 101);
}
BENCHMARK(BM_EnterTheWorld)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadTheBlockRootsRaw(benchmark::State& state) {
  testing::TestGame game;
  journeyUnderWay(game.engine());
  std::vector<std::string> files;
  for (auto& f : std::filesystem::recursive_directory_iterator(game.dataDir()))
    if (f.is_regular_file() && f.path().filename().string().rfind("Blocco", 0) == 0) files.push_back(f.path());
  if (files.size() != 101) state.SkipWithError("not 101 block roots on disk");
  char buf[512];
  for (auto _ : state) {
    size_t bytes = 0;
    for (const std::string& path : files) {
      int fd = ::open(path.c_str(), O_RDONLY);
      const ssize_t n = ::read(fd, buf, sizeof buf);
      ::close(fd);
      bytes += size_t(n);
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * 101);
}
BENCHMARK(BM_ReadTheBlockRootsRaw)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace cc
