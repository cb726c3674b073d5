// Committing the initial journey state (106 roots) as the first start does
// (105 roots in one batch, then the marker on its own), against writing the
// very same bytes by hand with the same durability batched: every file
// written (its write-back started at once), every one flushed, every one
// renamed into place, one folder sync. Also against the plain write + fsync +
// rename per file, with and without a folder sync per file (what committing
// each root alone costs).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>
#include <array>
#include <chrono>
#include <functional>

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

// The same durability batched by hand, as a careful programmer writes it: each
// file written and its write-back started (so the device works on all of them
// while the first flush waits), each flushed, each renamed, one folder sync.
bool writeBatched(const Files& files) {
  bool ok = true;
  const std::string folder = std::filesystem::path(files.front().first).parent_path().string();
  std::vector<int> fds;
  fds.reserve(files.size());
  for (auto& [path, bytes] : files) {
    const std::string temporary = path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ok &= fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    fds.push_back(fd);
  }
  for (int fd : fds) ok &= ::fdatasync(fd) == 0;
  for (int fd : fds) ::close(fd);
  for (auto& [path, bytes] : files) ok &= ::rename((path + ".tmp").c_str(), path.c_str()) == 0;
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ok &= ::fsync(dir) == 0;
  ::close(dir);
  return ok;
}

void BM_BatchedByHand(benchmark::State& state) {
  testing::TempDir dir;
  const Files files = filesOfInitialJourneyState(dir.path() / "save");
  for (auto _ : state)
    if (!writeBatched(files)) state.SkipWithError("batched write failed");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files.size()));
}
BENCHMARK(BM_BatchedByHand)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainWriteSyncRename(benchmark::State& state) {
  testing::TempDir dir;
  const Files files = filesOfInitialJourneyState(dir.path() / "save");
  for (auto _ : state)
    if (!writePlainly(files)) state.SkipWithError("plain write failed");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files.size()));
}
BENCHMARK(BM_PlainWriteSyncRename)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every side, one after the other within each iteration, the order turned each
// time, so a busy disk weighs on every side alike. `ratio` is the store against
// the files batched by hand; the per-file sides are for comparison.
void BM_StoreOverPlainRatio(benchmark::State& state) {
  testing::TempDir storeDir, batchedDir, plainDir, syncedDir;
  SaveStore store(storeDir.path() / "save");
  const Files batched = filesOfInitialJourneyState(batchedDir.path() / "save");
  const Files files = filesOfInitialJourneyState(plainDir.path() / "save");
  const Files synced = filesOfInitialJourneyState(syncedDir.path() / "save");
  using Clock = std::chrono::steady_clock;
  std::array<double, 4> seconds{};
  const std::array<std::function<bool()>, 4> sides = {
      [&] { return writeInitialJourneyState(store), true; },
      [&] { return writeBatched(batched); },
      [&] { return writePlainly(files); },
      [&] { return writePlainly(synced, true); },
  };
  size_t first = 0;
  for (auto _ : state) {
    for (size_t k = 0; k < sides.size(); ++k) {
      const size_t side = (first + k) % sides.size();
      auto t0 = Clock::now();
      if (!sides[side]()) state.SkipWithError("a plain write failed");
      seconds[side] += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    first = (first + 1) % sides.size();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["store_ms"] = 1000 * seconds[0] / n;
  state.counters["batched_ms"] = 1000 * seconds[1] / n;
  state.counters["plain_ms"] = 1000 * seconds[2] / n;
  state.counters["plain_folder_sync_ms"] = 1000 * seconds[3] / n;
  state.counters["ratio"] = seconds[0] / seconds[1];
  state.counters["ratio_plain"] = seconds[0] / seconds[2];
}
BENCHMARK(BM_StoreOverPlainRatio)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

}  // namespace
}  // namespace cc
