// The service's HTTP API on both backends: who may write where, which tokens
// pass, what malformed requests get, retried writes, rate limits and the log.

#include <algorithm>
#include <mutex>

#include "server_fixture.h"

namespace cc::testing {
namespace {

class ServiceApi : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    store_ = std::make_unique<TestStore>(GetParam());
    if (!store_->ready()) GTEST_SKIP() << "no test PostgreSQL (scripts/test-postgres)";
  }
  RunningServer& start(server::Settings s = {}) {
    s.clock = clock_.clock();
    s.log = [this](const std::string& line) {
      std::lock_guard lock(logMutex_);
      log_ += line + "\n";
    };
    server_ = std::make_unique<RunningServer>(**store_, std::move(s));
    api_ = std::make_unique<ApiClient>(server_->port());
    return *server_;
  }

  TestWallClock clock_;
  std::unique_ptr<TestStore> store_;
  std::unique_ptr<RunningServer> server_;
  std::unique_ptr<ApiClient> api_;
  std::mutex logMutex_;
  std::string log_;
};

TEST_P(ServiceApi, WritesGoOnlyToTheCallersOwnRecord) {
  start();
  Json anna = api_->newDevice("Anna"), bruno = api_->newDevice("Bruno");
  std::string a = anna["user"]["uid"], b = bruno["user"]["uid"];
  ASSERT_FALSE(a.empty());
  ASSERT_NE(a, b);
  std::string sa = anna["session"];

  EXPECT_EQ(
      api_->post("/v1/set", Json{{"path", a}, {"value", {{"nome", "Anna"}, {"punteggio", 0}, {"cubi", 0}}}}, sa).status,
      200);
  auto added = api_->post("/v1/add", Json{{"path", a + "/punteggio"}, {"amount", 40}}, sa);
  EXPECT_EQ(added.status, 200);
  EXPECT_EQ(added.body["value"], 40);

  struct Case {
    const char* what;
    std::string call, session;
    Json body;
    int status;
    const char* error;
  } cases[] = {
      {"another account's record", "/v1/set", sa, {{"path", b + "/punteggio"}, {"value", 1}}, 403, "permission denied"},
      {"another account's add", "/v1/add", sa, {{"path", b + "/cubi"}, {"amount", 1}}, 403, "permission denied"},
      {"the root", "/v1/set", sa, {{"path", ""}, {"value", 1}}, 403, "permission denied"},
      {"signed out", "/v1/set", "", {{"path", a + "/cubi"}, {"value", 1}}, 401, "not signed in"},
      {"signed out read", "/v1/read", "", {{"path", a}}, 401, "not signed in"},
  };
  for (auto& c : cases) {
    auto r = api_->post(c.call, c.body, c.session);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.body.value("error", ""), c.error) << c.what;
  }
  auto record = api_->post("/v1/read", Json{{"path", a}}, sa);
  EXPECT_EQ(record.body["value"], (Json{{"nome", "Anna"}, {"punteggio", 40}, {"cubi", 0}}));
  EXPECT_EQ(api_->post("/v1/read", Json{{"path", b}}, sa).status, 403);
}

TEST_P(ServiceApi, ForgedExpiredAndMisusedTokensAreRefused) {
  start();
  std::string secret = server::toHex(server::randomBytes(32));
  std::string idToken = api_->idToken(secret, "Anna");
  ASSERT_FALSE(idToken.empty());
  Json signedIn = api_->post("/v1/sessions", Json{{"provider", "platform"}, {"token", idToken}}).body;
  std::string uid = signedIn["user"].value("uid", ""), session = signedIn.value("session", ""),
              refresh = signedIn.value("refresh", "");
  ASSERT_FALSE(session.empty());
  ASSERT_FALSE(refresh.empty());

  // The same kinds of token from a service with other keys (another store).
  TestStore otherStore(Backend::Sqlite);
  std::string foreignId, foreignSession;
  {
    RunningServer other(*otherStore, server::Settings{.clock = clock_.clock()});
    ApiClient otherApi(other.port());
    foreignId = otherApi.idToken(secret, "Anna");
    foreignSession =
        otherApi.post("/v1/sessions", Json{{"provider", "platform"}, {"token", foreignId}}).body.value("session", "");
  }
  ASSERT_FALSE(foreignSession.empty());
  auto altered = [](std::string token) {  // a changed claim under the old signature
    token[token.find('.') - 2] ^= 1;
    return token;
  };

  // Each token either signs in (an ID token) or writes to the own record (a
  // session); the rows run in order of `at`, the clock's seconds since the tokens were made.
  enum class Use { SignIn, SocialSignIn, Write };
  const int64_t late = std::max(server::Settings{}.idTokenSeconds, server::Settings{}.sessionSeconds) + 1;
  struct Case {
    const char* what;
    Use use;
    std::string token;
    int64_t at = 0;
    const char* message = "";  // a part of the answer's message
  } refused[] = {
      {"an empty ID token", Use::SignIn, ""},
      {"a garbage ID token", Use::SignIn, "not.a.token"},
      {"an altered ID token", Use::SignIn, altered(idToken)},
      {"an ID token signed by another service", Use::SignIn, foreignId},
      {"a session passed off as an ID token", Use::SignIn, session},
      {"a refresh credential passed off as an ID token", Use::SignIn, refresh},
      {"a social token while the stand-in is off", Use::SocialSignIn, idToken},
      {"a garbage session", Use::Write, "not.a.token"},
      {"an altered session", Use::Write, altered(session)},
      {"a session signed by another service", Use::Write, foreignSession},
      {"an ID token passed off as a session", Use::Write, idToken},
      {"a refresh credential passed off as a session", Use::Write, refresh},
      {"an expired ID token", Use::SignIn, idToken, late, "expired"},
      {"an expired session", Use::Write, session, late, "expired"},
  };
  int64_t now = 0;
  for (auto& c : refused) {
    clock_.advance(c.at - now);
    now = c.at;
    auto r = c.use == Use::Write
                 ? api_->post("/v1/set", Json{{"path", uid + "/cubi"}, {"value", 7}}, c.token)
                 : api_->post("/v1/sessions",
                              Json{{"provider", c.use == Use::SignIn ? "platform" : "social"}, {"token", c.token}});
    EXPECT_TRUE(r.status == 401 || (c.use != Use::Write && r.status == 400)) << c.what << ": " << r.status;
    EXPECT_FALSE(r.body.contains("session")) << c.what;
    EXPECT_NE(r.body.value("message", "").find(c.message), std::string::npos) << c.what << ": " << r.body.dump();
  }

  // None of the refused writes reached the record.
  auto renewed = api_->post("/v1/sessions/refresh", Json{{"refresh", refresh}});
  ASSERT_EQ(renewed.status, 200);
  auto record = api_->post("/v1/read", Json{{"path", uid + "/cubi"}}, renewed.body.value("session", ""));
  EXPECT_EQ(record.status, 200);
  EXPECT_TRUE(record.body["value"].is_null()) << record.body.dump();
}

TEST_P(ServiceApi, SessionsExpireAndRefreshCredentialsRenewThem) {
  start(server::Settings{.sessionSeconds = 60});
  Json device = api_->newDevice("Anna");
  std::string uid = device["user"]["uid"], session = device["session"], refresh = device["refresh"];
  auto write = [&](const std::string& s) {
    return api_->post("/v1/set", Json{{"path", uid + "/cubi"}, {"value", 0}}, s);
  };
  EXPECT_EQ(write(session).status, 200);
  clock_.advance(61);
  auto stale = write(session);
  EXPECT_EQ(stale.status, 401);
  EXPECT_NE(stale.body.value("message", "").find("expired"), std::string::npos);

  auto renewed = api_->post("/v1/sessions/refresh", Json{{"refresh", refresh}});
  ASSERT_EQ(renewed.status, 200);
  EXPECT_EQ(renewed.body["user"]["uid"], uid);
  EXPECT_EQ(write(renewed.body["session"]).status, 200);
  // A session is no refresh credential.
  EXPECT_EQ(api_->post("/v1/sessions/refresh", Json{{"refresh", renewed.body["session"]}}).status, 401);
}

TEST_P(ServiceApi, MalformedAndOversizedRequestsGetAClearStatus) {
  start(server::Settings{.maxBody = 4096});
  Json device = api_->newDevice("Anna");
  std::string uid = device["user"]["uid"], s = device["session"];
  std::string deep = std::string(40, '[') + std::string(40, ']');
  struct Case {
    const char* what;
    std::string call, body;
    int status;
    const char* error;
  } cases[] = {
      {"over the size cap", "/v1/set", std::string(5000, ' '), 413, "too large"},
      {"not JSON", "/v1/set", "{\"path\": ", 400, "bad request"},
      {"not an object", "/v1/set", "[1, 2]", 400, "bad request"},
      {"invalid UTF-8", "/v1/set", "{\"path\": \"\xff\xfe\"}", 400, "bad request"},
      {"a bad key", "/v1/set", Json{{"path", uid + "/a.b"}, {"value", 1}}.dump(), 400, "bad path"},
      {"no path", "/v1/add", Json{{"amount", 1}}.dump(), 400, "bad path"},
      {"nested too deeply", "/v1/set", "{\"path\":\"" + uid + "/x\",\"value\":" + deep + "}", 400, "bad value"},
      // Past any call's nesting the body is not even parsed.
      {"a body nested past any call", "/v1/set",
       "{\"path\":\"" + uid + "/x\",\"value\":" + std::string(200, '[') + std::string(200, ']') + "}", 400,
       "bad request"},
      {"a list", "/v1/set", Json{{"path", uid + "/x"}, {"value", {1, 2}}}.dump(), 400, "bad value"},
      {"an amount that is no number", "/v1/add", Json{{"path", uid + "/cubi"}, {"amount", "1"}}.dump(), 400,
       "bad value"},
      {"an add on nothing", "/v1/add", Json{{"path", uid + "/cubi"}, {"amount", 1}}.dump(), 404, "not found"},
      {"a query too long", "/v1/top", Json{{"by", "punteggio"}, {"n", 5000}}.dump(), 400, "bad value"},
      {"an unknown call", "/v1/nothing", "{}", 404, "not found"},
  };
  for (auto& c : cases) {
    auto r = api_->post(c.call, c.body, s);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.body.value("error", ""), c.error) << c.what;
  }
  // A value beyond 32 bits is refused and leaves the stored one.
  api_->post("/v1/set", Json{{"path", uid + "/cubi"}, {"value", 2147483600}}, s);
  EXPECT_EQ(api_->post("/v1/add", Json{{"path", uid + "/cubi"}, {"amount", 100}}, s).status, 400);
  EXPECT_EQ(api_->post("/v1/read", Json{{"path", uid + "/cubi"}}, s).body["value"], 2147483600);
}

TEST_P(ServiceApi, ARetriedWriteWithItsKeyCountsOnce) {
  start();
  Json anna = api_->newDevice("Anna"), bruno = api_->newDevice("Bruno");
  std::string a = anna["user"]["uid"], b = bruno["user"]["uid"];
  for (auto& [uid, s] : {std::pair{a, std::string(anna["session"])}, std::pair{b, std::string(bruno["session"])}})
    api_->post("/v1/set", Json{{"path", uid + "/punteggio"}, {"value", 10}}, s);

  for (int i = 0; i < 3; i++) {
    auto r = api_->post("/v1/add", Json{{"path", a + "/punteggio"}, {"amount", 5}}, anna["session"], "fine-1");
    EXPECT_EQ(r.body["value"], 15) << "try " << i;
  }
  // The same key from another account is that account's own.
  EXPECT_EQ(
      api_->post("/v1/add", Json{{"path", b + "/punteggio"}, {"amount", 7}}, bruno["session"], "fine-1").body["value"],
      17);
  EXPECT_EQ(
      api_->post("/v1/add", Json{{"path", a + "/punteggio"}, {"amount", 5}}, anna["session"], "fine-2").body["value"],
      20);
  // A set with a key already applied does not overwrite what came after it.
  api_->post("/v1/set", Json{{"path", a + "/nome"}, {"value", "Anna"}}, anna["session"], "nome-1");
  api_->post("/v1/set", Json{{"path", a + "/nome"}, {"value", "Anna B."}}, anna["session"]);
  api_->post("/v1/set", Json{{"path", a + "/nome"}, {"value", "Anna"}}, anna["session"], "nome-1");
  EXPECT_EQ(api_->post("/v1/read", Json{{"path", a}}, anna["session"]).body["value"],
            (Json{{"nome", "Anna B."}, {"punteggio", 20}}));
}

TEST_P(ServiceApi, EachAccountHasARateLimit) {
  start(server::Settings{.ratePerSecond = 1, .rateBurst = 5});
  Json anna = api_->newDevice("Anna");
  std::string uid = anna["user"]["uid"], s = anna["session"];
  int ok = 0, limited = 0;
  for (int i = 0; i < 8; i++) {
    int status = api_->post("/v1/read", Json{{"path", uid}}, s).status;
    (status == 200 ? ok : limited) += status == 200 || status == 429;
  }
  EXPECT_EQ(ok, 5);
  EXPECT_EQ(limited, 3);
  // Another account is not slowed by the first one.
  Json bruno = api_->newDevice("Bruno");
  ASSERT_TRUE(bruno.contains("session")) << "the address bucket allows the sign-in";
}

TEST_P(ServiceApi, TheRankingIsTheHighestRecordsInAscendingOrder) {
  for (int i = 0; i < 150; i++)
    (*store_)->set(CloudPath().child("p" + std::to_string(i)),
                   Json{{"nome", "P" + std::to_string(i)}, {"punteggio", (i * 37) % 150}, {"cubi", i % 5}}, {});
  (*store_)->set(CloudPath().child("senza"), Json{{"nome", "Senza punti"}}, {});
  start();
  std::string s = api_->newDevice("Anna")["session"];
  auto top = api_->post("/v1/top", Json{{"by", "punteggio"}, {"n", 100}}, s).body;
  ASSERT_EQ(top["order"].size(), 100u);
  int previous = -1;
  for (auto& uid : top["order"]) {
    int score = top["value"][uid.get<std::string>()]["punteggio"];
    EXPECT_GT(score, previous);
    previous = score;
    EXPECT_TRUE(top["value"][uid.get<std::string>()].contains("nome"));
  }
  EXPECT_EQ(previous, 149);
  EXPECT_EQ(top["value"][top["order"][0].get<std::string>()]["punteggio"], 50);
}

TEST_P(ServiceApi, TheRankingFollowsEachWriteAtOnceAndARetriedAnswerDoesNotTurnItBack) {
  start();
  std::string s = api_->newDevice("Osservatore")["session"];
  auto top = [&] { return api_->post("/v1/top", Json{{"by", "punteggio"}, {"n", 100}}, s).body; };
  EXPECT_TRUE(top()["order"].empty());  // read once: from now on the hundred best are kept
  Json anna = api_->newDevice("Anna");
  std::string a = anna["user"]["uid"], sa = anna["session"];
  api_->post("/v1/set", Json{{"path", a}, {"value", {{"nome", "Anna"}, {"punteggio", 0}, {"cubi", 0}}}}, sa);
  EXPECT_EQ(top()["value"][a]["punteggio"], 0);
  api_->post("/v1/add", Json{{"path", a + "/punteggio"}, {"amount", 10}}, sa, "k1");
  EXPECT_EQ(top()["value"][a]["punteggio"], 10);
  api_->post("/v1/add", Json{{"path", a + "/punteggio"}, {"amount", 10}}, sa, "k2");
  api_->post("/v1/add", Json{{"path", a + "/cubi"}, {"amount", 1}}, sa);
  // The first add retried: answered as the first time (10), the ranking stays at 20.
  EXPECT_EQ(api_->post("/v1/add", Json{{"path", a + "/punteggio"}, {"amount", 10}}, sa, "k1").body["value"], 10);
  EXPECT_EQ(top()["value"][a], (Json{{"nome", "Anna"}, {"punteggio", 20}, {"cubi", 1}}));
  api_->post("/v1/set", Json{{"path", a}, {"value", nullptr}}, sa);
  EXPECT_TRUE(top()["order"].empty());
}

TEST_P(ServiceApi, TheLogHoldsNoToken) {
  start(server::Settings{.accessLog = true});
  Json anna = api_->newDevice("Anna");
  std::string uid = anna["user"]["uid"], s = anna["session"], r = anna["refresh"];
  api_->post("/v1/set", Json{{"path", "someone-else/x"}, {"value", 1}}, s);
  api_->post("/v1/sessions/refresh", Json{{"refresh", r}});
  api_->post("/v1/sessions", Json{{"provider", "platform"}, {"token", s + "x"}});
  std::lock_guard lock(logMutex_);
  EXPECT_NE(log_.find("POST /v1/set 403"), std::string::npos) << log_;
  for (const std::string& secret : {s, r, s.substr(s.find('.') + 1), r.substr(r.find('.') + 1)})
    EXPECT_EQ(log_.find(secret), std::string::npos) << "a credential in the log";
}

INSTANTIATE_TEST_SUITE_P(Backends, ServiceApi, ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

}  // namespace
}  // namespace cc::testing
