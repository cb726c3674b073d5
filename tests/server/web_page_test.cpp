// The public ranking pages on both backends, over HTTP: order and places,
// the number format, the search by name below the hundredth place, escaping,
// the player's page, the short cache.

#include "server/web_pages.h"

#include <future>

#include "server/page_cache.h"

#include "server_fixture.h"

namespace cc::testing {
namespace {

TEST(WebPageText, NumbersAreGroupedAndTextsEscaped) {
  struct {
    int64_t n;
    const char* text;
  } numbers[] = {{0, "0"},
                 {999, "999"},
                 {1000, "1.000"},
                 {1234, "1.234"},
                 {1234567, "1.234.567"},
                 {-45678, "-45.678"},
                 {INT64_MIN, "-9.223.372.036.854.775.808"}};
  for (auto& c : numbers) EXPECT_EQ(server::groupedNumber(c.n), c.text) << c.n;
  EXPECT_EQ(server::escapeHtml("<a href=\"x\">'&'</a>"), "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
  EXPECT_EQ(server::percentEncoded("a b/\u00e8?&"), "a%20b%2F%C3%A8%3F%26");
}

TEST(WebPageText, TheBestTableIsCaptionedInItalianForItsCount) {
  struct {
    size_t players;
    const char* caption;
  } cases[] = {{1, "<caption>Il migliore</caption>"},
               {2, "<caption>I migliori 2</caption>"},
               {3, "<caption>I migliori 3</caption>"},
               {99, "<caption>I migliori 99</caption>"},
               {100, "<caption>I cento migliori</caption>"}};
  for (auto& c : cases) {
    std::vector<server::RankedPlayer> best(c.players);
    for (size_t i = 0; i < best.size(); ++i) best[i] = {"id" + std::to_string(i), "Gioc", int64_t(i + 1), 10, 1};
    const std::string page = server::leaderboardHtml(best, std::nullopt);
    EXPECT_NE(page.find(c.caption), std::string::npos) << c.players;
    EXPECT_EQ(page.find("I migliori 1<"), std::string::npos) << c.players;
  }
}

TEST(PageCache, KeepsAPageForItsTimeAndMakesItAnewOnceWhileOthersGetTheOldOne) {
  TestWallClock clock;
  server::PageCache cache(clock.clock(), 1);
  std::atomic<int> made{0};
  auto page = [&](std::string body) {
    return [&made, body] {
      made++;
      return server::Page{200, "text/plain", body};
    };
  };
  EXPECT_EQ(cache.get("k", page("one")).body, "one");
  EXPECT_EQ(cache.get("k", page("two")).body, "one");
  EXPECT_EQ(made, 1);

  // Stale: the first request makes it again; one that comes meanwhile gets the old page at once.
  clock.advance(1);
  std::promise<void> started, release;
  std::thread maker([&] {
    EXPECT_EQ(cache
                  .get("k",
                       [&] {
                         started.set_value();
                         release.get_future().wait();
                         return server::Page{200, "text/plain", "three"};
                       })
                  .body,
              "three");
  });
  started.get_future().wait();
  EXPECT_EQ(cache.get("k", page("four")).body, "one");
  release.set_value();
  maker.join();
  EXPECT_EQ(cache.get("k", page("five")).body, "three");
  EXPECT_EQ(made, 1);

  // A failure is not kept, and does not block the next try.
  clock.advance(1);
  EXPECT_EQ(cache.get("k", [] { return server::Page{503, "text/plain", "down"}; }).status, 503);
  EXPECT_THROW(cache.get("k", []() -> server::Page { throw std::runtime_error("gone"); }), std::runtime_error);
  EXPECT_EQ(cache.get("k", page("six")).body, "six");
}

class WebPages : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    store_ = std::make_unique<TestStore>(GetParam());
    if (!store_->ready()) GTEST_SKIP() << "no test PostgreSQL (scripts/test-postgres)";
  }
  void start(server::Settings s = {}) {
    s.clock = clock_.clock();
    s.log = [](const std::string&) {};
    server_ = std::make_unique<RunningServer>(**store_, std::move(s));
    http_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
  }
  // `count` players: player k (1-based) is at place k with (count + 1 - k) * 10 points.
  void seedRanking(int count) {
    std::vector<SeedPlayer> players;
    for (int k = 1; k <= count; k++)
      players.push_back(
          {"g" + std::to_string(100000 + k), "Giocatore " + std::to_string(k), int64_t(count + 1 - k) * 10, k % 7});
    seedPlayers(*store_, players);
  }
  httplib::Result get(const std::string& path) { return http_->Get(path.c_str()); }
  Json json(const std::string& path) {
    auto r = get(path);
    EXPECT_TRUE(r && r->status == 200) << path;
    return r ? Json::parse(r->body, nullptr, false) : Json();
  }
  void setRecord(const std::string& id, const Json& value) {
    ASSERT_TRUE((*store_)->set(CloudPath().child(id), value, "").ok());
  }

  TestWallClock clock_;
  std::unique_ptr<TestStore> store_;
  std::unique_ptr<RunningServer> server_;
  std::unique_ptr<httplib::Client> http_;
};

TEST_P(WebPages, ListTheHundredBestHighestFirst) {
  seedRanking(150);
  start();
  Json j = json("/classifica.json");
  ASSERT_EQ(j["classifica"].size(), 100u);
  for (int k = 1; k <= 100; k++) {
    auto& row = j["classifica"][size_t(k - 1)];
    EXPECT_EQ(row["posto"], k);
    EXPECT_EQ(row["nome"], "Giocatore " + std::to_string(k));
    EXPECT_EQ(row["punteggio"], (151 - k) * 10);
    EXPECT_EQ(row["cubi"], k % 7);
  }
  auto page = get("/classifica");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_NE(page->body.find("<html lang=\"it\">"), std::string::npos);
  EXPECT_NE(page->body.find("<th scope=\"col\" class=\"posto\">Posto</th>"), std::string::npos);
  EXPECT_NE(page->body.find("<td class=\"num\">1.500</td>"), std::string::npos);  // the first one's points
  EXPECT_EQ(page->body.find("Giocatore 101<"), std::string::npos);
  EXPECT_EQ(page->body.find("<script"), std::string::npos);
  EXPECT_EQ(page->body.find("http"), std::string::npos) << "the page fetches nothing from elsewhere";

  // An empty ranking says so.
  TestStore empty(GetParam());
  RunningServer other(*empty, {});
  auto none = httplib::Client("127.0.0.1", other.port()).Get("/classifica");
  ASSERT_TRUE(none);
  EXPECT_NE(none->body.find("La classifica \u00e8 ancora vuota."), std::string::npos);
}

TEST_P(WebPages, SearchFindsPlayersByNameBelowTheHundredth) {
  seedRanking(300);
  setRecord("gemello", {{"nome", "Giocatore 150"}, {"punteggio", 5}, {"cubi", 1}});  // the same name, lower
  setRecord("nuovo", {{"nome", "Senza punti"}});
  start();
  Json j = json("/classifica.json?nome=Giocatore%20150");
  ASSERT_EQ(j["ricerca"]["giocatori"].size(), 2u);
  EXPECT_EQ(j["ricerca"]["giocatori"][0]["posto"], 150);
  EXPECT_EQ(j["ricerca"]["giocatori"][0]["id"], "g100150");
  EXPECT_EQ(j["ricerca"]["giocatori"][1]["posto"], 301);
  EXPECT_EQ(j["classifica"].size(), 100u);  // the ranking stays beside it
  EXPECT_EQ(json("/classifica.json?nome=Senza%20punti")["ricerca"]["giocatori"][0]["posto"], 0);

  auto page = get("/classifica?nome=Giocatore%20150");
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("2 giocatori trovati"), std::string::npos);
  EXPECT_NE(page->body.find("<td class=\"posto\">150</td><th scope=\"row\"><a href=\"/giocatore/g100150\">"
                            "Giocatore 150</a>"),
            std::string::npos);
  EXPECT_NE(page->body.find("value=\"Giocatore 150\""), std::string::npos);

  // The name is a bound parameter: text that would change a query finds nobody and harms nothing.
  for (const char* name : {"' OR '1'='1", "x'; DROP TABLE tree; --", "%", "_", "Giocatore%"}) {
    Json r = json("/classifica.json?nome=" + server::percentEncoded(name));
    EXPECT_EQ(r["ricerca"]["nome"], name);
    EXPECT_TRUE(r["ricerca"]["giocatori"].empty()) << name;
  }
  EXPECT_EQ(json("/classifica.json")["classifica"].size(), 100u);
  EXPECT_NE(get("/classifica?nome=nessuno")->body.find("Nessun giocatore si chiama \u00abnessuno\u00bb."),
            std::string::npos);
  auto tooLong = get("/classifica?nome=" + std::string(65, 'x'));
  EXPECT_EQ(tooLong->status, 200);
  EXPECT_NE(tooLong->body.find("troppo lungo"), std::string::npos);
  // Blanks alone are no search.
  EXPECT_FALSE(json("/classifica.json?nome=%20%20").contains("ricerca"));
}

TEST_P(WebPages, NamesWithMarkupShowAsText) {
  const std::string evil = "<script>alert(\"x\")</script><img src=x onerror='y'>&amp;";
  setRecord("cattivo", {{"nome", evil}, {"punteggio", 10}, {"cubi", 1}});
  start();
  const std::string escaped =
      "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;&lt;img src=x onerror=&#39;y&#39;&gt;&amp;amp;";
  for (const std::string& path : std::vector<std::string>{"/classifica", "/giocatore/cattivo",
                                                          "/classifica?nome=" + server::percentEncoded(evil)}) {
    auto r = get(path);
    ASSERT_TRUE(r) << path;
    EXPECT_EQ(r->status, 200) << path;
    EXPECT_NE(r->body.find(escaped), std::string::npos) << path;
    EXPECT_EQ(r->body.find("<script"), std::string::npos) << path;
    EXPECT_EQ(r->body.find("<img"), std::string::npos) << path;
  }
  EXPECT_EQ(json("/classifica.json")["classifica"][0]["nome"], evil);  // JSON carries it as it is
}

TEST_P(WebPages, APlayerHasAPageOfTheirOwn) {
  seedRanking(2000);
  setRecord("anna b", {{"nome", "Anna"}, {"punteggio", 7545}, {"cubi", 1500}});
  start();
  auto r = get("/giocatore/anna%20b");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_NE(r->body.find("<h2 class=\"nome\">Anna</h2>"), std::string::npos);
  EXPECT_NE(r->body.find("<dt>Posto</dt><dd>1.247</dd>"), std::string::npos);  // 1.246 players have more
  EXPECT_NE(r->body.find("<dt>Punti</dt><dd>7.545</dd>"), std::string::npos);
  EXPECT_NE(r->body.find("<dt>Quiz finiti</dt><dd>1.500</dd>"), std::string::npos);
  EXPECT_NE(r->body.find("href=\"/classifica?nome=Anna\""), std::string::npos);

  for (const char* path : {"/giocatore/nessuno", "/giocatore/%2E%2E", "/giocatore/a%2Fb", "/pagina"}) {
    auto missing = get(path);
    ASSERT_TRUE(missing) << path;
    EXPECT_EQ(missing->status, 404) << path;
    EXPECT_NE(missing->body.find("<html lang=\"it\">"), std::string::npos) << path;
  }
}

TEST_P(WebPages, PagesAreKeptForASecond) {
  setRecord("a", {{"nome", "Ada"}, {"punteggio", 10}, {"cubi", 1}});
  setRecord("b", {{"nome", "Bea"}, {"punteggio", 20}, {"cubi", 1}});
  server::Settings s;
  s.pageCacheSeconds = 1;
  s.rankingRefresh = std::chrono::milliseconds(0);  // the store's own ranking: the write below is another server's
  start(s);
  auto first = get("/classifica");
  EXPECT_EQ(first->get_header_value("Cache-Control"), "public, max-age=1");
  EXPECT_EQ(json("/classifica.json")["classifica"][0]["nome"], "Bea");
  ASSERT_TRUE((*store_)->add(CloudPath().child("a").child("punteggio"), 100, "").ok());
  EXPECT_EQ(get("/classifica")->body, first->body);  // the same second: the kept page
  EXPECT_EQ(json("/classifica.json")["classifica"][0]["nome"], "Bea");
  clock_.advance(1);
  EXPECT_NE(get("/classifica")->body, first->body);
  EXPECT_EQ(json("/classifica.json")["classifica"][0]["nome"], "Ada");
}

TEST_P(WebPages, AVisitorAskingTooFastIsToldToWait) {
  server::Settings s;
  s.ratePerSecond = 1;
  s.rateBurst = 2;
  start(s);
  EXPECT_EQ(get("/classifica")->status, 200);
  EXPECT_EQ(get("/classifica.json")->status, 200);
  auto refused = get("/giocatore/x");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 429);
  EXPECT_NE(refused->body.find("Troppe richieste"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Backends, WebPages, ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

}  // namespace
}  // namespace cc::testing
