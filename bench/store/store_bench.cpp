// Committing the initial journey state (106 roots) as the first start does
// (105 roots in one batch, then the marker on its own), against writing the
// very same bytes with a plain write + fsync + rename per file, and against
// that plus a folder sync per file (what committing each root alone costs).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>
#include <chrono>

#include "engine/store/save_store.h"
#include "engine/testing/test_game.h"
#include "world/journey_state.h"
#include "world/keys.h"

namespace cc {
namespace {

void writeInitialJourneyState(SaveStore& store) {
  std::vector<SaveRoot> roots = newJourneyRoots(store);
  auto marker = store.openForWriting(keys::primoLogin.root);
  marker.writeInt(keys::primoLogin.key, keys::firstStartDone);
  commitFirstStart(store, roots, marker);
}

void BM_SaveStoreInitialJourneyState(benchmark::State& state) {
  testing::TempDir dir;
  SaveStore store(dir.path() / "save");
  for (auto _ : state) writeInitialJourneyState(store);
  state.SetItemsProcessed(state.iterations() * 106);
}
BENCHMARK(BM_SaveStoreInitialJourneyState)->Unit(benchmark::kMillisecond)->UseRealTime();

using Files = std::vector<std::pair<std::string, std::string>>;

// The same files, with the same bytes, taken from a store that wrote them.
Files filesOfInitialJourneyState(const std::filesystem::path& folder) {
  {
    SaveStore store(folder);
    writeInitialJourneyState(store);
  }
  Files files;
  for (auto& e : std::filesystem::directory_iterator(folder)) {
    int fd = ::open(e.path().c_str(), O_RDONLY);
    char buf[256];
    ssize_t n = ::read(fd, buf, sizeof buf);
    ::close(fd);
    files.emplace_back(e.path().string(), std::string(buf, static_cast<size_t>(n)));
  }
  return files;
}

// With syncFolder, the folder is synced after every rename, as a commit of one root does.
bool writePlainly(const Files& files, bool syncFolder = false) {
  bool ok = true;
  const std::string folder = std::filesystem::path(files.front().first).parent_path().string();
  for (auto& [path, bytes] : files) {
    const std::string temporary = path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ok &= ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok &= ::fsync(fd) == 0;
    ::close(fd);
    ok &= ::rename(temporary.c_str(), path.c_str()) == 0;
    if (syncFolder) {
      int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ok &= ::fsync(dir) == 0;
      ::close(dir);
    }
  }
  return ok;
}

void BM_PlainWriteSyncRename(benchmark::State& state) {
  testing::TempDir dir;
  const Files files = filesOfInitialJourneyState(dir.path() / "save");
  for (auto _ : state)
    if (!writePlainly(files)) state.SkipWithError("plain write failed");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files.size()));
}
BENCHMARK(BM_PlainWriteSyncRename)->Unit(benchmark::kMillisecond)->UseRealTime();

// All three, one after the other within each iteration, so a busy disk weighs on every side alike.
void BM_StoreOverPlainRatio(benchmark::State& state) {
  testing::TempDir storeDir, plainDir, syncedDir;
  SaveStore store(storeDir.path() / "save");
  const Files files = filesOfInitialJourneyState(plainDir.path() / "save");
  const Files synced = filesOfInitialJourneyState(syncedDir.path() / "save");
  double storeSeconds = 0, plainSeconds = 0, syncedSeconds = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    auto t0 = Clock::now();
    writeInitialJourneyState(store);
    auto t1 = Clock::now();
    if (!writePlainly(files)) state.SkipWithError("plain write failed");
    auto t2 = Clock::now();
    if (!writePlainly(synced, true)) state.SkipWithError("plain write failed");
    auto t3 = Clock::now();
    storeSeconds += std::chrono::duration<double>(t1 - t0).count();
    plainSeconds += std::chrono::duration<double>(t2 - t1).count();
    syncedSeconds += std::chrono::duration<double>(t3 - t2).count();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["store_ms"] = 1000 * storeSeconds / n;
  state.counters["plain_ms"] = 1000 * plainSeconds / n;
  state.counters["plain_folder_sync_ms"] = 1000 * syncedSeconds / n;
  state.counters["ratio"] = storeSeconds / plainSeconds;
  state.counters["ratio_folder_sync"] = storeSeconds / syncedSeconds;
}
BENCHMARK(BM_StoreOverPlainRatio)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
}  // namespace cc
