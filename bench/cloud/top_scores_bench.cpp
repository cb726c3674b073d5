// The ranking query: the 100 highest `punteggio` over 10,000 and 1,000,000
// records through the index, beside a plain table of the same records with a
// covering index on (score, key, name, cubes) (the same four fields back, in
// the same order, ties by key), beside std::partial_sort of the same scores in
// memory. The index walk should not grow with the number of records.
//   TopHundredAgainstPlainTable: both queries in each iteration, which goes
//     first turning each time; counters give both sides and their ratio.
//   TopHundredMillionAgainstTenThousand: the tree's query over 1,000,000 and
//     over 10,000 records in each iteration, and their ratio.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/testing/test_game.h"
#include "platform/cloud/cloud_tree.h"
#include "platform/cloud/sqlite.h"

namespace cc {
namespace {

struct Fixture {
  testing::TempDir dir;
  std::unique_ptr<sql::Database> db;
  std::unique_ptr<CloudTree> tree;
  std::vector<float> scores;
};

// Filled with plain inserts in one transaction (the service's path would take
// minutes for a million records and measures nothing here).
Fixture& fixture(size_t records) {
  static std::map<size_t, std::unique_ptr<Fixture>> made;
  auto& f = made[records];
  if (f) return *f;
  f = std::make_unique<Fixture>();
  f->db = std::make_unique<sql::Database>(f->dir.path() / "cloud.sqlite3", 10000);
  f->tree = std::make_unique<CloudTree>(*f->db);
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> score(0, 5'000'000);
  f->db->exec(
      "CREATE TABLE plain(id TEXT PRIMARY KEY, nome TEXT, punteggio INTEGER, cubi INTEGER) WITHOUT ROWID;"
      "CREATE INDEX plain_by_score ON plain(punteggio, id, nome, cubi)");
  sql::Transaction t(*f->db, sql::Transaction::Kind::Write);
  for (size_t i = 0; i < records; i++) {
    std::string id = "u" + std::to_string(i);
    int s = score(rng);
    f->scores.push_back(static_cast<float>(s));
    f->db->prepare("INSERT INTO tree(record, rest, kind, num, txt) VALUES (?1, 'nome', 3, NULL, ?1)").bind(1, id).run();
    f->db->prepare("INSERT INTO tree(record, rest, kind, num, txt) VALUES (?1, 'punteggio', 1, ?2, NULL)")
        .bind(1, id)
        .bind(2, int64_t(s))
        .run();
    f->db->prepare("INSERT INTO tree(record, rest, kind, num, txt) VALUES (?1, 'cubi', 1, 3, NULL)").bind(1, id).run();
    f->db->prepare("INSERT INTO plain(id, nome, punteggio, cubi) VALUES (?1, ?1, ?2, 3)")
        .bind(1, id)
        .bind(2, int64_t(s))
        .run();
  }
  t.commit();
  f->db->exec("ANALYZE");
  return *f;
}

void TopHundredByIndex(benchmark::State& state) {
  auto& f = fixture(static_cast<size_t>(state.range(0)));
  CloudPath by = CloudPath().child("punteggio");
  for (auto _ : state) {
    Snapshot top = f.tree->topByChild(by, 100);
    if (top.childCount() != 100) state.SkipWithError("the query did not find 100 records");
    benchmark::DoNotOptimize(top);
  }
}
BENCHMARK(TopHundredByIndex)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

struct PlainRow {
  std::string id, nome;
  int64_t punteggio = 0, cubi = 0;
};

// The plain side: the same four fields of the same hundred records, into
// plain structs. One statement is one consistent read, as the tree's is.
std::vector<PlainRow> plainTopHundred(sql::Database& db) {
  std::vector<PlainRow> rows;
  rows.reserve(100);
  auto s = db.prepare("SELECT id, nome, punteggio, cubi FROM plain ORDER BY punteggio DESC, id DESC LIMIT 100");
  while (s.step()) rows.push_back({s.text(0), s.text(1), s.integer(2), s.integer(3)});
  return rows;
}

void PlainTableByIndex(benchmark::State& state) {
  auto& f = fixture(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    auto rows = plainTopHundred(*f.db);
    if (rows.size() != 100) state.SkipWithError("the query did not find 100 records");
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(PlainTableByIndex)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

using Clock = std::chrono::steady_clock;
double microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void TopHundredAgainstPlainTable(benchmark::State& state) {
  auto& f = fixture(static_cast<size_t>(state.range(0)));
  CloudPath by = CloudPath().child("punteggio");
  double tree = 0, plain = 0;
  bool treeFirst = true;
  auto timeTree = [&] {
    auto t0 = Clock::now();
    Snapshot top = f.tree->topByChild(by, 100);
    tree += microseconds(Clock::now() - t0);
    if (top.childCount() != 100) state.SkipWithError("the tree did not find 100 records");
    benchmark::DoNotOptimize(top);
  };  // each result is freed outside the timing
  auto timePlain = [&] {
    auto t0 = Clock::now();
    auto rows = plainTopHundred(*f.db);
    plain += microseconds(Clock::now() - t0);
    if (rows.size() != 100) state.SkipWithError("the plain table did not find 100 records");
    benchmark::DoNotOptimize(rows);
  };
  for (auto _ : state) {
    if (treeFirst)
      timeTree(), timePlain();
    else
      timePlain(), timeTree();
    treeFirst = !treeFirst;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["tree_us"] = tree / n;
  state.counters["plain_us"] = plain / n;
  state.counters["ratio"] = tree / plain;
}
BENCHMARK(TopHundredAgainstPlainTable)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

void TopHundredMillionAgainstTenThousand(benchmark::State& state) {
  auto& big = fixture(1'000'000);
  auto& small = fixture(10'000);
  CloudPath by = CloudPath().child("punteggio");
  double bigUs = 0, smallUs = 0;
  bool bigFirst = true;  // which goes first alternates, so neither always finds the other's warm caches
  auto timed = [&](Fixture& f, double& us) {
    auto t0 = Clock::now();
    Snapshot top = f.tree->topByChild(by, 100);
    us += microseconds(Clock::now() - t0);
    if (top.childCount() != 100) state.SkipWithError("a query did not find 100 records");
    benchmark::DoNotOptimize(top);
  };  // the snapshot is freed outside the timing
  for (auto _ : state) {
    if (bigFirst) {
      timed(big, bigUs);
      timed(small, smallUs);
    } else {
      timed(small, smallUs);
      timed(big, bigUs);
    }
    bigFirst = !bigFirst;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["million_us"] = bigUs / n;
  state.counters["ten_thousand_us"] = smallUs / n;
  state.counters["ratio"] = bigUs / smallUs;
}
BENCHMARK(TopHundredMillionAgainstTenThousand)->Unit(benchmark::kMicrosecond);

void TopHundredPartialSortInMemory(benchmark::State& state) {
  auto& f = fixture(static_cast<size_t>(state.range(0)));
  std::vector<float> work;
  for (auto _ : state) {
    work = f.scores;
    std::partial_sort(work.begin(), work.begin() + 100, work.end(), std::greater<>());
    benchmark::DoNotOptimize(work.data());
  }
}
BENCHMARK(TopHundredPartialSortInMemory)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cc
