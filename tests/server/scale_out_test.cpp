// Two servers on different ports over one PostgreSQL, clients spread over
// both: every retried add counts once and both serve the same ranking.

#include "server_fixture.h"

namespace cc::testing {
namespace {

TEST(ScaleOut, TwoServersOnOneDatabaseServeOneRanking) {
  TestStore first(Backend::Postgres);
  if (!first.ready()) GTEST_SKIP() << "no test PostgreSQL (scripts/test-postgres)";
  server::PostgresStore second(first.postgres(), 4, std::chrono::milliseconds(5000));
  RunningServer a(*first, {}), b(second, {});
  ASSERT_NE(a.port(), b.port());

  // A session made by one server is good at the other: they share their keys through the database.
  constexpr int kPlayers = 8, kAdds = 25;
  std::vector<Json> players;
  for (int i = 0; i < kPlayers; i++) {
    players.push_back(ApiClient(i % 2 ? b.port() : a.port()).newDevice("P" + std::to_string(i)));
    ApiClient(i % 2 ? a.port() : b.port())
        .post("/v1/set", Json{{"path", players[i]["user"]["uid"]}, {"value", {{"punteggio", 0}, {"cubi", 0}}}},
              players[i]["session"]);
  }
  std::vector<std::thread> clients;
  for (int i = 0; i < kPlayers; i++)
    clients.emplace_back([&, i] {
      ApiClient via[] = {ApiClient(a.port()), ApiClient(b.port())};
      std::string uid = players[i]["user"]["uid"], s = players[i]["session"];
      for (int k = 0; k < kAdds; k++) {
        std::string key = "add-" + std::to_string(k);
        Json add{{"path", uid + "/punteggio"}, {"amount", i + 1}};
        // Each add goes to one server, and is retried at the other with the same key.
        EXPECT_EQ(via[k % 2].post("/v1/add", add, s, key).status, 200);
        EXPECT_EQ(via[(k + 1) % 2].post("/v1/add", add, s, key).status, 200);
      }
    });
  for (auto& t : clients) t.join();

  std::string s = players[0]["session"];
  Json fromA = ApiClient(a.port()).post("/v1/top", Json{{"by", "punteggio"}, {"n", 100}}, s).body;
  Json fromB = ApiClient(b.port()).post("/v1/top", Json{{"by", "punteggio"}, {"n", 100}}, s).body;
  EXPECT_EQ(fromA, fromB);
  ASSERT_EQ(fromA["order"].size(), size_t(kPlayers));
  for (int i = 0; i < kPlayers; i++)
    EXPECT_EQ(fromA["value"][players[i]["user"]["uid"].get<std::string>()]["punteggio"], (i + 1) * kAdds) << i;
}

}  // namespace
}  // namespace cc::testing
