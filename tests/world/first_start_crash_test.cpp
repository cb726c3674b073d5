// A child process writes a new journey over an old one and is killed at a
// random moment, many times: every root must read back whole, holding its old
// value or its new one, and the first-start marker must never say "done"
// while a root of the journey still holds its old value.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include "engine/store/save_store.h"
#include "engine/testing/test_game.h"
#include "world/journey_state.h"
#include "world/keys.h"

namespace cc {
namespace {

constexpr int32_t kOldMarker = 0, kOldTotal = 42, kOldPresence = keys::blockTaken;
constexpr float kOldX = 5;

// The journey under way: blocks taken, points made, the marker not yet 1.
void writeOldJourney(SaveStore& store) {
  std::vector<SaveRoot> roots = newJourneyRoots(store);
  for (SaveRoot& r : roots) {
    if (r.name() == keys::posizioneX.root) r.writeFloat(keys::posizioneX.key, kOldX);
    if (r.name() == keys::punteggioSalvato.root) r.writeInt(keys::punteggioSalvato.key, kOldTotal);
    if (r.name().starts_with(keys::blockRootPrefix)) r.writeInt(keys::presenza, kOldPresence);
  }
  SaveRoot marker = store.openForWriting(keys::primoLogin.root);
  marker.writeInt(keys::primoLogin.key, kOldMarker);
  store.commitAll(roots);
  store.commit(marker);
}

// The first start's writes; `ready` tells the parent when they begin.
[[noreturn]] void writeNewJourney(const std::filesystem::path& folder, int ready) {
  try {
    SaveStore store(folder);
    std::vector<SaveRoot> roots = newJourneyRoots(store);
    SaveRoot marker = store.openForWriting(keys::primoLogin.root);
    marker.writeInt(keys::primoLogin.key, keys::firstStartDone);
    if (::write(ready, "!", 1) != 1) _exit(1);
    commitFirstStart(store, roots, marker);
    _exit(0);
  } catch (...) {
  }
  _exit(1);
}

struct Seen {
  int oldRoots = 0, newRoots = 0;
  bool markerSet = false;
};

// Reads every root as a new start would; fails the test on a root that is neither old nor new.
Seen look(SaveStore& store) {
  Seen seen;
  auto count = [&](bool isOld, bool isNew, const std::string& root) {
    EXPECT_TRUE(isOld || isNew) << root << " holds neither its old value nor its new one";
    seen.oldRoots += isOld;
    seen.newRoots += isNew;
  };
  const float x = store.openForReading(keys::posizioneX.root).readFloat(keys::posizioneX.key);
  count(x == kOldX, x == 0, std::string(keys::posizioneX.root));
  const int32_t total = store.openForReading(keys::punteggioSalvato.root).readInt(keys::punteggioSalvato.key);
  count(total == kOldTotal, total == 0, std::string(keys::punteggioSalvato.root));
  for (int n = keys::firstBlock; n <= keys::lastBlock; ++n) {
    const int32_t presence = store.openForReading(keys::blockRoot(n)).readInt(keys::presenza);
    count(presence == kOldPresence, presence == keys::blockPresent, keys::blockRoot(n));
  }
  const int32_t marker = store.openForReading(keys::primoLogin.root).readInt(keys::primoLogin.key);
  EXPECT_TRUE(marker == kOldMarker || marker == keys::firstStartDone) << "the marker holds " << marker;
  seen.markerSet = marker == keys::firstStartDone;
  return seen;
}

TEST(FirstStartCrash, TheMarkerIsNeverSetWhileABlockRootIsOld) {
  testing::TempDir dir;
  const auto folder = dir.path() / "save";
  // One first start tells how long it takes here (sanitizers, slow disks), so
  // the kills spread over the whole of it.
  SaveStore setUp(folder);
  writeOldJourney(setUp);
  const auto start = std::chrono::steady_clock::now();
  {
    std::vector<SaveRoot> roots = newJourneyRoots(setUp);
    SaveRoot marker = setUp.openForWriting(keys::primoLogin.root);
    marker.writeInt(keys::primoLogin.key, keys::firstStartDone);
    commitFirstStart(setUp, roots, marker);
  }
  const long micros =
      long(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
  std::mt19937 random(7);
  // The kills spread up to a bit past that; the reach follows the disk: further
  // when a kill still finds every root old, back when the child ends first.
  long reach = micros + micros / 4;

  // Counted in tries, not in seconds: a loaded or sanitized machine takes longer,
  // not fewer kills; a child that ends before its kill is a try without one.
  int kills = 0, mixed = 0, markerSeen = 0;
  for (int tries = 0; kills < 30 && tries < 300; ++tries) {
    writeOldJourney(setUp);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) writeNewJourney(folder, ready[1]);
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child did not start";
    ::close(ready[0]);
    ::close(ready[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<long>(0, reach)(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const bool killed = WIFSIGNALED(status);
    if (!killed) {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first start failed";
    } else {
      ++kills;
    }

    SaveStore store(folder);  // a new start, as after a crash
    const Seen seen = look(store);
    ASSERT_FALSE(::testing::Test::HasFailure()) << "after kill " << kills;
    if (seen.markerSet) {
      ++markerSeen;
      ASSERT_EQ(seen.oldRoots, 0) << "the marker is set while " << seen.oldRoots << " roots are old";
    }
    mixed += seen.oldRoots > 0 && seen.newRoots > 0;
    if (killed && seen.newRoots == 0) reach += reach / 8;  // too early: reach further
    if (!killed) reach -= reach / 8;                       // too late: come back
  }
  EXPECT_EQ(kills, 30) << "a first start takes " << micros << " us here";
  EXPECT_GT(mixed + markerSeen, 0) << "the kills never landed inside the renames or after them";
  SaveStore restarted(folder);
  for (const auto& e : std::filesystem::directory_iterator(folder))
    EXPECT_EQ(e.path().extension(), ".json") << e.path().filename() << " is left over";
}

}  // namespace
}  // namespace cc
