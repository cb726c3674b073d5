// Atomic score increments: adds of 1 to a record's `punteggio` through the
// cloud service (queued to its worker, one transaction each, the completions
// run on the main thread), against raw SQLite running
// `UPDATE records SET punteggio = punteggio + 1 WHERE id = ?` on a table that
// also indexes the score, in WAL with the service's synchronous setting. Each
// iteration runs a batch on both sides, one after the other, so a busy disk
// weighs on both alike; the counters give both rates and their ratio.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <optional>
#include <string>

#include "engine/dispatcher.h"
#include "engine/testing/test_game.h"
#include "platform/cloud/cloud.h"
#include "platform/cloud/sqlite_cloud.h"
#include "platform/identity/installation_key.h"
#include "platform/identity/local_social_network_sdk.h"
#include "platform/identity/social_network_sdk.h"

namespace cc {
namespace {

constexpr int kBatch = 1000;

// The same settings as the service's connection: WAL, synchronous NORMAL.
struct RawTable {
  explicit RawTable(const std::filesystem::path& file) {
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return;
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE records(id TEXT PRIMARY KEY, nome TEXT, punteggio INTEGER, cubi INTEGER) WITHOUT ROWID;"
                 "CREATE INDEX records_by_score ON records(punteggio);"
                 "INSERT INTO records VALUES ('u', 'Giocatore', 0, 0);",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, "UPDATE records SET punteggio = punteggio + 1 WHERE id = ?1", -1, &update, nullptr);
  }
  ~RawTable() {
    sqlite3_finalize(update);
    sqlite3_close(db);
  }
  bool add() {
    sqlite3_bind_text(update, 1, "u", 1, SQLITE_STATIC);
    const bool ok = sqlite3_step(update) == SQLITE_DONE && sqlite3_changes(db) == 1;
    sqlite3_reset(update);
    return ok;
  }
  sqlite3* db = nullptr;
  sqlite3_stmt* update = nullptr;
};

// Signs a player in and gives them a record, through a game on `dir`; the
// service made afterwards on the same folder finds the saved sign-in.
std::string preparedPlayer(const std::filesystem::path& dir) {
  testing::TestGame game({.dataDir = dir});
  auto& sdk = dynamic_cast<LocalSocialNetworkSdk&>(game->service<SocialNetworkSdk>());  // the stand-in
  sdk.init({});
  sdk.setDeviceAccount(SocialNetworkAccount{"fb-bench", "Banco", "Banco", "banco@example.org"});
  sdk.logInWithReadPermissions({"public_profile", "email"}, {});
  auto& cloud = game->service<CloudService>();
  std::optional<std::string> uid;
  cloud.signIn(Credential::fromSocialNetwork(sdk.currentAccessToken().value_or("")), [&](const Outcome<CloudUser>& r) {
    if (r.ok()) uid = r.value.userId;
  });
  cloud.waitUntilIdle();
  game.frames(1);
  if (!uid) return {};
  bool set = false;
  cloud.reference(*uid).set({{"nome", "Banco"}, {"punteggio", 0}, {"cubi", 0}},
                            [&](const CloudResult& r) { set = r.ok(); });
  cloud.waitUntilIdle();
  game.frames(1);
  return set ? *uid : std::string();
}

void BM_ScoreIncrementsAgainstRawTable(benchmark::State& state) {
  testing::TempDir dir;
  const std::string uid = preparedPlayer(dir.path());
  if (uid.empty()) {
    state.SkipWithError("the player could not be prepared");
    return;
  }
  InstallationKey key = InstallationKey::loadOrCreate(dir.path() / "installation.key");
  Dispatcher dispatcher;
  SqliteCloudService cloud({.file = dir.path() / "cloud.sqlite3", .key = key, .poster = dispatcher.poster()});
  cloud.waitUntilIdle();
  if (!cloud.currentUser()) {
    state.SkipWithError("the saved sign-in was not found");
    return;
  }
  testing::TempDir rawDir;
  RawTable raw(rawDir.path() / "raw.sqlite3");
  if (!raw.update) {
    state.SkipWithError("the raw table could not be made");
    return;
  }
  auto score = cloud.reference(uid).child("punteggio");
  using Clock = std::chrono::steady_clock;
  double serviceSeconds = 0, rawSeconds = 0;
  int failures = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < kBatch; i++) score.add(1, [&](const Outcome<CloudValue>& r) { failures += !r.ok(); });
    cloud.waitUntilIdle();
    dispatcher.runPending([&](const char*) { failures++; });
    auto t1 = Clock::now();
    for (int i = 0; i < kBatch; i++) failures += !raw.add();
    auto t2 = Clock::now();
    serviceSeconds += std::chrono::duration<double>(t1 - t0).count();
    rawSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  if (failures) state.SkipWithError("an add failed");
  const double adds = static_cast<double>(state.iterations()) * kBatch;
  state.counters["service_per_s"] = adds / serviceSeconds;
  state.counters["raw_per_s"] = adds / rawSeconds;
  state.counters["ratio"] = rawSeconds / serviceSeconds;  // the service's rate over the raw rate
  state.SetItemsProcessed(static_cast<int64_t>(adds));
}
BENCHMARK(BM_ScoreIncrementsAgainstRawTable)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
}  // namespace cc
