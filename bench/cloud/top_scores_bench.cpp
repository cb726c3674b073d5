// The ranking query: the 100 highest `punteggio` over 10,000 and 1,000,000
// records through the index, beside std::partial_sort of the same scores in
// memory. The index walk should not grow with the number of records.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <random>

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
