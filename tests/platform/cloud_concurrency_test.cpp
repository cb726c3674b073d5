#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "cloud_helpers.h"
#include "platform/cloud/sqlite_cloud.h"

namespace cc::testing {
namespace {

// Eight devices (each its own service and connection) end 100 quiz runs each
// for one account at the same moment: every point and every quiz counts.
TEST(CloudConcurrency, EightWritersAddingAtOnceLoseNothing) {
  constexpr int kThreads = 8, kRuns = 100;
  TempDir dir;
  std::string uid;
  {
    TestGame game({.dataDir = dir.path()});
    uid = signInAs(game, "fb-shared", "Condiviso").userId;
    ASSERT_TRUE(setValue(game, game->service<CloudService>().reference(uid),
                         {{"nome", "Condiviso"}, {"punteggio", 0}, {"cubi", 0}})
                    .ok());
  }
  InstallationKey key = InstallationKey::loadOrCreate(dir.path() / "installation.key");
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++)
    threads.emplace_back([&, t] {
      Dispatcher dispatcher;
      SqliteCloudService cloud({.file = dir.path() / "cloud.sqlite3", .key = key, .poster = dispatcher.poster()});
      cloud.waitUntilIdle();  // open, with the saved sign-in
      if (!cloud.currentUser() || cloud.currentUser()->userId != uid) {
        failures += kRuns;
        return;
      }
      auto me = cloud.reference(uid);
      int completions = 0;
      for (int run = 0; run < kRuns; run++) {
        int score = t * 1000 + run;
        auto count = [&](const auto& r) {
          completions++;
          if (!r.ok()) failures++;
        };
        me.child("cubi").add(1, count);
        me.child("punteggio").add(static_cast<double>(static_cast<float>(score)), count);
      }
      cloud.waitUntilIdle();
      dispatcher.runPending([&](const char*) { failures++; });
      if (completions != 2 * kRuns) failures++;
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures, 0);

  long expected = 0;
  for (int t = 0; t < kThreads; t++)
    for (int run = 0; run < kRuns; run++) expected += t * 1000 + run;
  TestGame game({.dataDir = dir.path()});
  auto snap = readOnce(game, game->service<CloudService>().reference(uid));
  ASSERT_TRUE(snap.ok());
  EXPECT_EQ(snap.value.child("cubi").value(), kThreads * kRuns);
  EXPECT_EQ(snap.value.child("punteggio").text(), std::to_string(expected));
  // The ranking saw every add too: the record as it reads.
  std::optional<Outcome<Snapshot>> top;
  game->service<CloudService>().root().orderByChild("punteggio").keepLast(1).readOnce([&](const Outcome<Snapshot>& r) {
    top = r;
  });
  settle(game);
  ASSERT_TRUE(top && top->ok());
  EXPECT_EQ(top->value.child(uid).value(), snap.value.value());
}

}  // namespace
}  // namespace cc::testing
