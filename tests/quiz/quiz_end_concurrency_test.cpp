// Eight devices, each a whole game with its own data folder, end a hundred
// quiz runs each for one account in one cloud database at the same moment,
// every run through the game-over routine: no point and no quiz is lost.

#include <thread>

#include "platform/cloud/sqlite_cloud.h"
#include "quiz_end_support.h"

namespace cc::testing {
namespace {

struct Device {
  std::optional<float> total;
  int problems = 0;  // warnings and errors logged
  bool ran = false;
};

void endRuns(const std::filesystem::path& cloudFile, const InstallationKey& key, int device, int runs, Device& out) {
  QuizGame g({{"A", 10, 1000}});
  Engine& e = g.engine();
  e.provide<CloudService>(std::make_unique<SqliteCloudService>(
      SqliteCloudService::Options{.file = cloudFile, .key = key, .poster = e.dispatcher().poster(), .log = &e.log()}));
  writeTotal(e, 0);
  e.service<CloudService>().waitUntilIdle();
  if (!g.untilAsking() || !e.service<CloudService>().currentUser()) return;
  for (int run = 0; run < runs; ++run) {
    // Falling scores: the high score (a preference flush) is written once.
    g.player().score = g.player().scoreCount = float(device * 1000 + runs - 1 - run);
    g.c().isGameOver = false;
    g.c().startRoutine(g.c().GameOver(0));
    g.game.frames(1);
  }
  settle(g.game);
  out.total = storedTotal(e);
  for (auto& line : g.game.log().lines)
    if (line.level != LogLevel::Info) ++out.problems;
  out.ran = true;
}

TEST(QuizEndConcurrency, EightDevicesEndingAHundredRunsEachForOneAccountLoseNothing) {
  constexpr int kDevices = 8, kRuns = 100;
  TempDir shared;
  std::string uid;
  {
    TestGame game({.dataDir = shared.path()});
    uid = signedInWithRecord(game, {{"nome", "Condiviso"}, {"punteggio", 0}, {"cubi", 0}});
  }
  const InstallationKey key = InstallationKey::loadOrCreate(shared.path() / "installation.key");
  std::vector<Device> devices(kDevices);
  {
    std::vector<std::jthread> threads;
    for (int d = 0; d < kDevices; ++d)
      threads.emplace_back(endRuns, shared.path() / "cloud.sqlite3", std::cref(key), d, kRuns,
                           std::ref(devices[size_t(d)]));
  }

  long all = 0;
  for (int d = 0; d < kDevices; ++d) {
    SCOPED_TRACE(d);
    long mine = 0;
    for (int run = 0; run < kRuns; ++run) mine += d * 1000 + run;
    all += mine;
    ASSERT_TRUE(devices[size_t(d)].ran);
    EXPECT_EQ(devices[size_t(d)].total, float(mine));
    EXPECT_EQ(devices[size_t(d)].problems, 0);
  }
  TestGame game({.dataDir = shared.path()});
  Snapshot record = onlineRecord(game, uid);
  EXPECT_EQ(record.child("cubi").value(), kDevices * kRuns);
  EXPECT_EQ(record.child("punteggio").text(), std::to_string(all));
}

}  // namespace
}  // namespace cc::testing
