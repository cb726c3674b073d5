#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/testing/test_game.h"
#include "platform/cloud/cloud_tree.h"
#include "platform/cloud/sqlite.h"

namespace cc::testing {
namespace {

// A writer that rewrites two records forever, each write one transaction that
// keeps a record's leaves in step (nome, punteggio and cubi all say n).
[[noreturn]] void writeForever(const std::filesystem::path& file, int64_t from) {
  try {
    sql::Database db(file, 10000);
    CloudTree tree(db);
    std::string padding(2000, 'x');
    for (int64_t n = from;; n++) {
      for (const char* id : {"alfa", "beta"})
        tree.set(CloudPath().child(id),
                 {{"nome", "n" + std::to_string(n)}, {"punteggio", n}, {"cubi", n}, {"pad", padding}});
    }
  } catch (...) {
  }
  _exit(3);
}

std::string integrity(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  std::string out = "cannot open";
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return out;
}

TEST(CloudCrash, AWriterKilledMidTransactionLeavesOldOrNewValues) {
  TempDir dir;
  auto file = dir.path() / "cloud.sqlite3";
  {
    sql::Database db(file, 10000);
    CloudTree tree(db);
  }

  std::map<std::string, int64_t> lastSeen = {{"alfa", 0}, {"beta", 0}};
  int kills = 0;
  for (int round = 0; round < 25; round++) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) writeForever(file, lastSeen["alfa"] + 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + (round * 7) % 25));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
    kills++;

    ASSERT_EQ(integrity(file), "ok") << "after kill " << kills;
    sql::Database db(file, 10000);
    CloudTree tree(db);
    // The ranking's copies went with the leaves: the same records, whole, in the same order.
    Snapshot top = tree.topByChild(CloudPath().child("punteggio"), 10);
    for (const char* id : {"alfa", "beta"}) EXPECT_EQ(top.child(id).value(), tree.read(CloudPath().child(id)).value());
    if (top.childCount() == 2) {
      auto score = [&](const std::string& id) { return top.child(id).child("punteggio").value().get<int64_t>(); };
      std::vector<std::string> order = {"alfa", "beta"};
      if (score("beta") < score("alfa")) std::swap(order[0], order[1]);
      EXPECT_EQ(top.order(), order) << "after kill " << kills;
    }
    for (const char* id : {"alfa", "beta"}) {
      auto v = tree.read(CloudPath().child(id)).value();
      if (v.is_null()) continue;  // killed before its first commit
      ASSERT_TRUE(v["punteggio"].is_number_integer()) << v.dump();
      int64_t n = v["punteggio"].get<int64_t>();
      EXPECT_EQ(v["cubi"], n) << "a half-written record after kill " << kills;
      EXPECT_EQ(v["nome"], "n" + std::to_string(n));
      EXPECT_EQ(v["pad"].get<std::string>().size(), 2000u);
      EXPECT_GE(n, lastSeen[id]) << "a committed value was lost";
      lastSeen[id] = std::max(lastSeen[id], n);
    }
  }
  EXPECT_GT(lastSeen["alfa"], 0) << "the writer never committed: the test showed nothing";
}

}  // namespace
}  // namespace cc::testing
