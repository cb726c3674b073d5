// Committing the initial journey state (106 roots) through the save store,
// against writing the very same bytes with a plain write + fsync + rename.
// The store also syncs the folder after each rename and keeps the old file
// until the new one is safe; the ratio of the two is its price.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include "engine/store/save_store.h"
#include "engine/testing/test_game.h"
#include "world/keys.h"

namespace cc {
namespace {

void writeInitialJourneyState(SaveStore& store) {
  auto marker = store.openForWriting(keys::primoLogin.root);
  marker.writeInt(keys::primoLogin.key, keys::firstStartDone);
  for (auto k : {keys::posizioneX, keys::posizioneY, keys::posizioneZ}) {
    auto r = store.openForWriting(k.root);
    r.writeInt(k.key, 0);
    store.commit(r);
  }
  auto score = store.openForWriting(keys::punteggioSalvato.root);
  score.writeInt(keys::punteggioSalvato.key, 0);
  store.commit(score);
  store.commit(marker);
  for (int i = keys::firstBlock; i <= keys::lastBlock; ++i) {
    auto block = store.openForWriting(keys::blockRoot(i));
    block.writeInt(keys::presenza, keys::blockPresent);
    store.commit(block);
  }
}

void BM_SaveStoreInitialJourneyState(benchmark::State& state) {
  testing::TempDir dir;
  SaveStore store(dir.path() / "save");
  for (auto _ : state) writeInitialJourneyState(store);
  state.SetItemsProcessed(state.iterations() * 106);
}
BENCHMARK(BM_SaveStoreInitialJourneyState)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainWriteSyncRename(benchmark::State& state) {
  // The same files, with the same bytes, taken from a store that wrote them.
  testing::TempDir dir;
  const auto folder = dir.path() / "save";
  {
    SaveStore store(folder);
    writeInitialJourneyState(store);
  }
  std::vector<std::pair<std::string, std::string>> files;
  for (auto& e : std::filesystem::directory_iterator(folder)) {
    int fd = ::open(e.path().c_str(), O_RDONLY);
    char buf[256];
    ssize_t n = ::read(fd, buf, sizeof buf);
    ::close(fd);
    files.emplace_back(e.path().string(), std::string(buf, static_cast<size_t>(n)));
  }
  for (auto _ : state) {
    for (auto& [path, bytes] : files) {
      const std::string temporary = path + ".tmp";
      int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) state.SkipWithError("write");
      ::fsync(fd);
      ::close(fd);
      ::rename(temporary.c_str(), path.c_str());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files.size()));
}
BENCHMARK(BM_PlainWriteSyncRename)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace cc
