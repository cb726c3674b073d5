// The ranking's own index and the copies it holds: whatever the writes, the
// best records by `punteggio` and a record's place are what the leaves say; a
// file of the earlier layout (leaf rows only) gets them when opened.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "engine/testing/test_game.h"
#include "platform/cloud/cloud_tree.h"
#include "platform/cloud/sqlite.h"

namespace cc::testing {
namespace {

const CloudPath kScore = CloudPath().child("punteggio");

CloudPath at(const std::string& path) { return CloudPath::parse(path).value; }

struct Expected {
  std::vector<std::string> order;  // ascending
  CloudValue records = CloudValue::object();
};

// The ranking as the leaves give it: every record whose punteggio is a number,
// ascending by that number, then by record key.
Expected rankingFromLeaves(CloudTree& tree) {
  CloudValue all = tree.read(CloudPath()).value();
  std::vector<std::pair<double, std::string>> ranked;
  Expected out;
  if (all.is_object())
    for (auto& [key, record] : all.items())
      if (record.is_object() && record.contains("punteggio") && record["punteggio"].is_number()) {
        ranked.emplace_back(record["punteggio"].get<double>(), key);
        out.records[key] = record;
      }
  std::sort(ranked.begin(), ranked.end());
  for (auto& r : ranked) out.order.push_back(r.second);
  return out;
}

// The ranking agrees with the leaves: the same records, whole, in the same order, at the same places.
void expectRankingAgrees(CloudTree& tree, const std::string& after) {
  Expected expected = rankingFromLeaves(tree);
  Snapshot top = tree.topByChild(kScore, 1000);
  EXPECT_EQ(top.order(), expected.order) << after;
  EXPECT_EQ(top.value(), expected.records) << after;
  for (size_t i = 0; i < expected.order.size(); i++)
    EXPECT_EQ(tree.placeByChild(kScore, expected.order[i]), int64_t(expected.order.size() - i))
        << after << ": " << expected.order[i];
  if (!expected.order.empty()) {  // keeping fewer keeps the highest
    Snapshot two = tree.topByChild(kScore, 2);
    std::vector<std::string> last(expected.order.end() - std::min<size_t>(2, expected.order.size()),
                                  expected.order.end());
    EXPECT_EQ(two.order(), last) << after;
  }
}

TEST(CloudRanked, EveryKindOfWriteKeepsTheRankingInStepWithTheLeaves) {
  TempDir dir;
  sql::Database db(dir.path() / "cloud.sqlite3", 10000);
  CloudTree tree(db);
  auto record = [](const std::string& nome, CloudValue punteggio, CloudValue cubi) {
    return CloudValue{{"nome", nome}, {"punteggio", punteggio}, {"cubi", cubi}};
  };
  struct Write {
    const char* what;
    const char* path;
    CloudValue value;
    bool add = false;
  } writes[] = {
      {"three whole records", "a", record("Anna", 10, 1)},
      {"", "b", record("Bruno", 30, 2)},
      {"", "c", record("Carla", 20, 0)},
      {"a float total", "d", record("Dario", 25.5, 1)},
      {"a tie with a", "e", record("Elena", 10, 3)},
      {"a record with no score", "f", {{"nome", "Franco"}}},
      {"an add to the score", "a/punteggio", 25, true},
      {"a float add", "c/punteggio", 0.5, true},
      {"an add to cubi", "b/cubi", 1, true},
      {"a new name", "b/nome", "Bruna"},
      {"a name that is a number", "c/nome", 7},
      {"a name that is a boolean", "e/nome", true},
      {"cubi removed", "e/cubi", nullptr},
      {"cubi back as a float", "e/cubi", 2.5},
      {"a leaf besides the three", "a/altro", 1},
      {"a nested leaf besides them", "b/extra/x/y", "z"},
      {"that leaf removed", "a/altro", nullptr},
      {"the score becomes a text", "d/punteggio", "40"},
      {"an add to the text score", "d/punteggio", 1, true},
      {"the score becomes an object", "e/punteggio/x", 1},
      {"the score back as a number", "e/punteggio", 12},
      {"a score given to the record without one", "f/punteggio", 5},
      {"the score removed", "c/punteggio", nullptr},
      {"a record replaced by a leaf", "b", 3},
      {"a record replaced whole", "b", record("Bruno", 99, 9)},
      {"a record removed", "a", nullptr},
      {"a negative score", "g", record("Gino", -4, 0)},
  };
  for (auto& w : writes) {
    std::string what = std::string(w.what) + " (" + w.path + ")";
    if (w.add) {
      auto r = tree.add(at(w.path), w.value);
      ASSERT_TRUE(r.ok()) << what << ": " << r.description;
    } else {
      auto r = tree.set(at(w.path), w.value);
      ASSERT_TRUE(r.ok()) << what << ": " << r.description;
    }
    expectRankingAgrees(tree, "after " + what);
  }
  EXPECT_EQ(tree.topByChild(kScore, 1000).order(), (std::vector<std::string>{"g", "f", "e", "d", "b"}));
  EXPECT_EQ(tree.placeByChild(kScore, "c"), 0);  // no score: no place
  EXPECT_EQ(tree.placeByChild(kScore, "zz"), 0);

  // Leaf rows change in place or come and go; a write that would move one is refused.
  EXPECT_THROW(db.exec("UPDATE tree SET rest = 'punti' WHERE record = 'g' AND rest = 'punteggio'"), sql::SqlError);
  expectRankingAgrees(tree, "after a refused move");
}

// The other children keep their index: a ranking by one of them is unchanged.
TEST(CloudRanked, ARankingByAnotherChildStillComesFromTheLeaves) {
  TempDir dir;
  sql::Database db(dir.path() / "cloud.sqlite3", 10000);
  CloudTree tree(db);
  ASSERT_TRUE(tree.set(at("a"), {{"nome", "A"}, {"punteggio", 1}, {"livello", 3}}).ok());
  ASSERT_TRUE(tree.set(at("b"), {{"nome", "B"}, {"punteggio", 9}, {"livello", 1}}).ok());
  ASSERT_TRUE(tree.set(at("c"), {{"nome", "C"}, {"livello", 2.5}}).ok());
  const CloudPath by = CloudPath().child("livello");
  Snapshot top = tree.topByChild(by, 2);
  EXPECT_EQ(top.order(), (std::vector<std::string>{"c", "a"}));
  EXPECT_EQ(top.child("a").value(), (CloudValue{{"nome", "A"}, {"punteggio", 1}, {"livello", 3}}));
  EXPECT_EQ(tree.placeByChild(by, "b"), 3);
  EXPECT_EQ(tree.placeByChild(by, "c"), 2);
}

// A file as the game wrote it before the ranking had a table of its own.
void writeEarlierLayout(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  const char* sql =
      "PRAGMA journal_mode=WAL;"
      "CREATE TABLE tree(record TEXT NOT NULL, rest TEXT NOT NULL, kind INTEGER NOT NULL, num, txt TEXT,"
      "  PRIMARY KEY (record, rest)) WITHOUT ROWID;"
      "CREATE INDEX tree_by_number ON tree(rest, num, record) WHERE num IS NOT NULL;"
      "CREATE TABLE applied(key TEXT PRIMARY KEY, result TEXT NOT NULL) WITHOUT ROWID;"
      "INSERT INTO applied VALUES ('once-1', 'null');"
      "INSERT INTO tree VALUES"
      " ('u1', 'nome', 3, NULL, 'Anna'), ('u1', 'punteggio', 1, 40, NULL), ('u1', 'cubi', 1, 4, NULL),"
      " ('u2', 'nome', 3, NULL, 'Bruno'), ('u2', 'punteggio', 2, 55.0, NULL), ('u2', 'cubi', 1, 6, NULL),"
      " ('u3', 'nome', 3, NULL, 'Carla'), ('u3', 'punteggio', 1, 40, NULL), ('u3', 'cubi', 1, 1, NULL),"
      " ('u3', 'altro/x', 5, NULL, NULL),"
      " ('u4', 'nome', 3, NULL, 'Dario'), ('u4', 'punteggio', 3, NULL, '70'),"
      " ('u5', 'nome', 3, NULL, 'Elena'), ('u5', 'punteggio', 1, 10, NULL),"
      " ('users', 'email', 3, NULL, '{}');";
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST(CloudRanked, AFileOfTheEarlierLayoutOpensAndRanksTheSame) {
  TempDir dir;
  const auto file = dir.path() / "cloud.sqlite3";
  writeEarlierLayout(file);
  {
    sql::Database db(file, 10000);
    CloudTree tree(db);
    Snapshot top = tree.topByChild(kScore, 100);
    EXPECT_EQ(top.order(), (std::vector<std::string>{"u5", "u1", "u3", "u2"}));
    EXPECT_EQ(top.child("u2").value(), (CloudValue{{"nome", "Bruno"}, {"punteggio", 55.0}, {"cubi", 6}}));
    EXPECT_TRUE(top.child("u2").child("punteggio").value().is_number_float());
    EXPECT_EQ(top.child("u3").value(),
              (CloudValue{{"nome", "Carla"}, {"punteggio", 40}, {"cubi", 1}, {"altro", {{"x", true}}}}));
    EXPECT_EQ(top.child("u5").value(), (CloudValue{{"nome", "Elena"}, {"punteggio", 10}}));
    EXPECT_EQ(tree.placeByChild(kScore, "u2"), 1);
    EXPECT_EQ(tree.placeByChild(kScore, "u4"), 0);  // a text score, as before
    expectRankingAgrees(tree, "after the file was brought up");
    // The keys applied once are still known, and writes keep the table in step.
    ASSERT_TRUE(tree.set(at("u1/punteggio"), 0, "once-1").ok());
    EXPECT_EQ(tree.read(at("u1/punteggio")).value(), 40);
    ASSERT_TRUE(tree.add(at("u5/punteggio"), 100).ok());
    EXPECT_EQ(tree.topByChild(kScore, 1).order(), (std::vector<std::string>{"u5"}));
    expectRankingAgrees(tree, "after writes to the brought-up file");
  }
  {  // opened again: nothing is made twice (a second pass would fail), the ranking is as left
    sql::Database db(file, 10000);
    CloudTree tree(db);
    EXPECT_EQ(tree.topByChild(kScore, 100).order(), (std::vector<std::string>{"u1", "u3", "u2", "u5"}));
    expectRankingAgrees(tree, "after opening again");
  }
}

// Several processes opening an earlier file at once (here, connections on
// threads): one brings it up, the others wait and find it done.
TEST(CloudRanked, AnEarlierFileOpenedByEightAtOnceIsBroughtUpOnce) {
  TempDir dir;
  const auto file = dir.path() / "cloud.sqlite3";
  writeEarlierLayout(file);
  std::atomic<int> failures{0};
  std::vector<std::thread> openers;
  for (int i = 0; i < 8; i++)
    openers.emplace_back([&] {
      try {
        sql::Database db(file, 10000);
        CloudTree tree(db);
        if (tree.topByChild(kScore, 100).order() != std::vector<std::string>{"u5", "u1", "u3", "u2"}) failures++;
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
        failures++;
      }
    });
  for (auto& t : openers) t.join();
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace cc::testing
