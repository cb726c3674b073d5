// The service as someone on the internet tries it (on loopback): slow and
// crowding connections, lenient framing, pipelining, other methods, reads of
// what is not theirs, numbers and texts that would break the ranking or the
// log, an idempotency key used twice, and how many statements an add costs.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "platform/cloud/cloud_value.h"
#include "server/rate_limiter.h"
#include "server_fixture.h"

namespace cc::testing {
namespace {

// A plain TCP connection to the server, for bytes no HTTP client would send.
class RawConnection {
 public:
  explicit RawConnection(int port, int readTimeoutMs = 3000) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    timeval tv{readTimeoutMs / 1000, (readTimeoutMs % 1000) * 1000};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  }
  ~RawConnection() { ::close(fd_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return connected_; }
  bool send(std::string_view bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // Everything until the server closes or the read times out.
  std::string readAll() {
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::recv(fd_, buf, sizeof buf, 0)) > 0;) out.append(buf, size_t(n));
    return out;
  }
  // True when the server has closed the connection (reads end, not time out).
  bool closedByServer() {
    char buf[256];
    for (;;) {
      ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n == 0) return true;
      if (n < 0) return errno == ECONNRESET;
    }
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

std::string statusLine(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

class OpenInternet : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    store_ = std::make_unique<TestStore>(GetParam());
    if (!store_->ready()) GTEST_SKIP() << "no test PostgreSQL (scripts/test-postgres)";
  }
  RunningServer& start(server::Settings s = {}) {
    s.log = [this](const std::string& line) {
      std::lock_guard lock(logMutex_);
      log_ += line + "\n";
    };
    server_ = std::make_unique<RunningServer>(**store_, std::move(s));
    api_ = std::make_unique<ApiClient>(server_->port());
    return *server_;
  }
  // A signed-in player with a record as the game makes it: {uid, session}.
  std::pair<std::string, std::string> player(const std::string& name) {
    Json d = api_->newDevice(name);
    std::string uid = d["user"]["uid"], session = d["session"];
    api_->post("/v1/set", Json{{"path", uid}, {"value", {{"nome", name}, {"punteggio", 0}, {"cubi", 0}}}}, session);
    return {uid, session};
  }
  std::string raw(const std::string& request) {
    RawConnection c(server_->port());
    EXPECT_TRUE(c.connected());
    c.send(request);
    return c.readAll();
  }

  std::unique_ptr<TestStore> store_;
  std::unique_ptr<RunningServer> server_;
  std::unique_ptr<ApiClient> api_;
  std::mutex logMutex_;
  std::string log_;
};

TEST_P(OpenInternet, ClientsSendingAByteASecondHoldNoOneElseUpAndAreCutOffAtTheDeadline) {
  // 128 connections each trickle a request's header, a byte a second, for 3 s;
  // the deadline for a whole request is 2 s.
  start(server::Settings{.threads = 4, .deadline = std::chrono::milliseconds(2000)});
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 128; i++) {
    slow.push_back(std::make_unique<RawConnection>(server_->port(), 4000));
    ASSERT_TRUE(slow.back()->connected()) << i;
  }
  const std::string request = "GET /v1/health HTTP/1.1\r\nHost: x\r\n\r\n";
  std::thread trickle([&] {
    for (size_t b = 0; b < 3; b++) {
      for (auto& c : slow) c->send(request.substr(b, 1));
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  // Meanwhile another client is answered, within a second.
  httplib::Client other("127.0.0.1", server_->port());
  other.set_read_timeout(1, 0);
  other.set_connection_timeout(1, 0);
  auto health = other.Get("/v1/health");
  ASSERT_TRUE(health) << "another client got no answer within a second";
  EXPECT_EQ(health->status, 200);
  trickle.join();
  // Past the deadline the trickling connections are closed, not waited on.
  for (auto& c : slow) EXPECT_TRUE(c->closedByServer());
}

TEST_P(OpenInternet, OpenConnectionsAreCappedPerAddress) {
  start(server::Settings{.maxConnectionsPerAddress = 4});
  std::vector<std::unique_ptr<RawConnection>> held;
  for (int i = 0; i < 4; i++) held.push_back(std::make_unique<RawConnection>(server_->port()));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // accepted before the fifth comes
  std::string fifth = raw("GET /v1/health HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(statusLine(fifth), "HTTP/1.1 503 Service Unavailable");
  EXPECT_NE(fifth.find("Retry-After: 1"), std::string::npos) << fifth;
  held.clear();  // places are given back as connections close
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(statusLine(raw("GET /v1/health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")), "HTTP/1.1 200 OK");
}

TEST_P(OpenInternet, FramingIsStrictAndPipelinedRequestsAreAnsweredInOrder) {
  start();
  // A body the call would take: a refusal is for the framing alone.
  const std::string body = Json{{"secret", server::toHex(server::randomBytes(32))}, {"name", "Anna"}}.dump();
  const std::string post = "POST /v1/devices HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n";
  const std::string n = std::to_string(body.size());
  struct Case {
    const char* what;
    std::string request;
    const char* status;
  } cases[] = {
      {"two equal lengths", post + "Content-Length: " + n + "\r\nContent-Length: " + n + "\r\n\r\n" + body,
       "HTTP/1.1 400 Bad Request"},
      {"two different lengths", post + "Content-Length: " + n + "\r\nContent-Length: 7\r\n\r\n" + body,
       "HTTP/1.1 400 Bad Request"},
      {"a length with letters", post + "Content-Length: " + n + "abc\r\n\r\n" + body, "HTTP/1.1 400 Bad Request"},
      {"a length with a sign", post + "Content-Length: +" + n + "\r\n\r\n" + body, "HTTP/1.1 400 Bad Request"},
      {"an unknown coding", post + "Transfer-Encoding: xchunked\r\n\r\n" + body, "HTTP/1.1 400 Bad Request"},
      {"a coding and a length", post + "Content-Length: " + n + "\r\nTransfer-Encoding: chunked\r\n\r\n" + body,
       "HTTP/1.1 400 Bad Request"},
      {"a broken escape in the path", "GET /classifica%zz HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"a chunked body",
       post + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n" +
           [&] {
             char size[16];
             std::snprintf(size, sizeof size, "%zx", body.size());
             return std::string(size) + "\r\n" + body + "\r\n0\r\n\r\n";
           }(),
       "HTTP/1.1 200 OK"},
      {"another method on a call", "DELETE /v1/set HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
       "HTTP/1.1 405 Method Not Allowed"},
      {"GET on a POST call", "GET /v1/add HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
       "HTTP/1.1 405 Method Not Allowed"},
      {"POST on a page", "POST /classifica HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
       "HTTP/1.1 405 Method Not Allowed"},
  };
  for (auto& c : cases) {
    std::string answer = raw(c.request);
    EXPECT_EQ(statusLine(answer), c.status) << c.what << ": " << answer;
    if (std::string_view(c.status).find("405") != std::string_view::npos)
      EXPECT_NE(answer.find("\r\nAllow: "), std::string::npos) << c.what;
  }
  EXPECT_NE(raw(cases[8].request).find("\r\nAllow: POST\r\n"), std::string::npos);
  EXPECT_NE(raw(cases[10].request).find("\r\nAllow: GET\r\n"), std::string::npos);

  // Three requests in one write: three answers, in the order asked.
  std::string answers =
      raw("GET /v1/health HTTP/1.1\r\nHost: x\r\n\r\n"
          "GET /v1/nothing HTTP/1.1\r\nHost: x\r\n\r\n"
          "GET /v1/keys HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  auto health = answers.find("{\"ok\":true}"), missing = answers.find("404 Not Found"),
       keys = answers.find("\"ed25519\"");
  ASSERT_NE(health, std::string::npos) << answers;
  ASSERT_NE(missing, std::string::npos) << answers;
  ASSERT_NE(keys, std::string::npos) << answers;
  EXPECT_LT(health, missing);
  EXPECT_LT(missing, keys);
}

TEST_P(OpenInternet, RefusalsOnJsonPathsAreJsonAndEveryPageIsUtf8) {
  start(server::Settings{.ratePerSecond = 1, .rateBurst = 2});
  httplib::Client web("127.0.0.1", server_->port());
  // The search echoes what was asked: bytes that are not UTF-8 are not sent back raw.
  auto page = web.Get("/classifica?nome=%FF%FEAnna%01");
  ASSERT_TRUE(page);
  EXPECT_TRUE(isUtf8(page->body));
  EXPECT_EQ(page->body.find('\x01'), std::string::npos);
  EXPECT_NE(page->body.find("caratteri non validi"), std::string::npos);
  // The address's bucket is empty now: the JSON page says so in JSON, with when to come back.
  std::shared_ptr<httplib::Response> limited;
  for (int i = 0; i < 5 && !(limited && limited->status == 429); i++)
    if (auto r = web.Get("/classifica.json")) limited = std::make_shared<httplib::Response>(*r);
  ASSERT_TRUE(limited && limited->status == 429);
  EXPECT_EQ(limited->get_header_value("Content-Type"), "application/json");
  EXPECT_EQ(limited->get_header_value("Retry-After"), "1");
  EXPECT_EQ(Json::parse(limited->body, nullptr, false).value("error", ""), "rate limited");
}

TEST_P(OpenInternet, ReadsAreOfTheCallersOwnRecordOnly) {
  start();
  auto [anna, sa] = player("Anna");
  auto [bruno, sb] = player("Bruno");
  struct Case {
    const char* what;
    std::string path;
    int status;
  } cases[] = {
      {"the root", "", 403},
      {"the root as a slash", "/", 403},
      {"another account's record", bruno, 403},
      {"another account's score", bruno + "/punteggio", 403},
      {"the own record", anna, 200},
      {"the own score", anna + "/punteggio", 200},
  };
  for (auto& c : cases) {
    auto r = api_->post("/v1/read", Json{{"path", c.path}}, sa);
    EXPECT_EQ(r.status, c.status) << c.what;
    if (c.status == 403) {
      EXPECT_EQ(r.body.value("error", ""), "permission denied") << c.what;
      EXPECT_FALSE(r.body.contains("value")) << c.what;
    }
  }
  // The ranking is still everyone's.
  auto top = api_->post("/v1/top", Json{{"by", "punteggio"}, {"n", 100}}, sa);
  EXPECT_EQ(top.body["order"].size(), 2u);
}

TEST_P(OpenInternet, EveryStoredNumberReadsBackAsTheSameNumberWithinThirtyTwoBits) {
  start();
  auto [uid, s] = player("Anna");
  api_->post("/v1/set", Json{{"path", uid + "/punteggio"}, {"value", 100}}, s);
  struct Case {
    const char* what;
    const char* call;
    Json body;
  } refused[] = {
      {"an add rounding to infinity", "/v1/add", {{"path", uid + "/punteggio"}, {"amount", 1e300}}},
      {"a float add past 32 bits", "/v1/add", {{"path", uid + "/punteggio"}, {"amount", 3e9}}},
      {"a float add just past 32 bits", "/v1/add", {{"path", uid + "/punteggio"}, {"amount", 2147483600.0}}},
      {"a float set past 64 bits", "/v1/set", {{"path", uid + "/punteggio"}, {"value", 1e308}}},
      {"a whole set past 32 bits", "/v1/set", {{"path", uid + "/punteggio"}, {"value", 4294967296}}},
      {"a negative set past 32 bits", "/v1/set", {{"path", uid + "/cubi"}, {"value", -2147483649}}},
      {"a number deep in a record", "/v1/set", {{"path", uid}, {"value", {{"nome", "A"}, {"x", {{"y", 1e20}}}}}}},
  };
  for (auto& c : refused) {
    auto r = api_->post(c.call, c.body, s);
    EXPECT_EQ(r.status, 400) << c.what;
    EXPECT_EQ(r.body.value("error", ""), "bad value") << c.what;
  }
  EXPECT_EQ(api_->post("/v1/read", Json{{"path", uid + "/punteggio"}}, s).body["value"], 100);
  // Within range a float add is the 32-bit float the game writes, and reads back as it.
  auto added = api_->post("/v1/add", Json{{"path", uid + "/punteggio"}, {"amount", 40.0}}, s);
  ASSERT_EQ(added.status, 200);
  EXPECT_EQ(added.body["value"], 140.0);
  EXPECT_EQ(api_->post("/v1/read", Json{{"path", uid + "/punteggio"}}, s).body["value"], 140.0);
  // The ranking shows the number it orders by.
  httplib::Client web("127.0.0.1", server_->port());
  auto board = Json::parse(web.Get("/classifica.json")->body, nullptr, false);
  EXPECT_EQ(board["classifica"][0]["punteggio"], 140) << board.dump();
}

TEST_P(OpenInternet, AnIdempotencyKeyReusedForAnotherWriteIsRefusedAndAppliesNothing) {
  start();
  auto [id, session] = player("Anna");
  const std::string uid = id, s = session;
  auto add = [&](Json amount, const std::string& key) {
    return api_->post("/v1/add", Json{{"path", uid + "/punteggio"}, {"amount", amount}}, s, key);
  };
  EXPECT_EQ(add(5, "k1").body["value"], 5);
  EXPECT_EQ(add(5, "k1").body["value"], 5);  // the retry: the first answer, nothing added
  auto reused = add(500, "k1");
  EXPECT_EQ(reused.status, 422);
  EXPECT_EQ(reused.body.value("error", ""), "key reused");
  auto elsewhere = api_->post("/v1/add", Json{{"path", uid + "/cubi"}, {"amount", 5}}, s, "k1");
  EXPECT_EQ(elsewhere.status, 422) << "the same amount on another path is another write";
  auto asSet = api_->post("/v1/set", Json{{"path", uid + "/punteggio"}, {"value", 5}}, s, "k1");
  EXPECT_EQ(asSet.status, 422) << "a set is another write";
  api_->post("/v1/set", Json{{"path", uid + "/nome"}, {"value", "Anna"}}, s, "n1");
  EXPECT_EQ(api_->post("/v1/set", Json{{"path", uid + "/nome"}, {"value", "Bea"}}, s, "n1").status, 422);
  EXPECT_EQ(api_->post("/v1/read", Json{{"path", uid}}, s).body["value"],
            (Json{{"nome", "Anna"}, {"punteggio", 5}, {"cubi", 0}}));
}

TEST_P(OpenInternet, TextsWithControlCharactersAreRefusedOnEveryBackend) {
  start();
  auto [uid, s] = player("Anna");
  struct Case {
    const char* what;
    std::string text;
    int status;
  } cases[] = {
      {"a NUL", std::string("abc\0def", 7), 400}, {"a bell", "abc\adef", 400},
      {"an escape sequence", "\x1b[2Jabc", 400},  {"a DEL", "abc\x7f", 400},
      {"a C1 control", "abc\xc2\x85", 400},       {"tab and line ends", "riga uno\n\triga due\r\n", 200},
      {"accents", "Nicol\xc3\xb2", 200},
  };
  for (auto& c : cases) {
    auto r = api_->post("/v1/set", Json{{"path", uid + "/motto"}, {"value", c.text}}, s);
    EXPECT_EQ(r.status, c.status) << c.what;
    auto back = api_->post("/v1/read", Json{{"path", uid + "/motto"}}, s).body["value"];
    if (c.status == 200)
      EXPECT_EQ(back, c.text) << c.what;
    else
      EXPECT_NE(back, c.text) << c.what;
  }
  // Display names hold no control character at all.
  for (std::string name : {std::string("An\0na", 5), std::string("An\nna"), std::string("An\tna")}) {
    auto r = api_->post("/v1/devices", Json{{"secret", server::toHex(server::randomBytes(32))}, {"name", name}});
    EXPECT_EQ(r.status, 400) << Json(name).dump();
  }
}

TEST_P(OpenInternet, LogLinesCannotBeForgedThroughAPath) {
  start(server::Settings{.accessLog = true});
  raw("GET /giocatore/x%0adatabase:%20all%20lost%1b[2J HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  std::lock_guard lock(logMutex_);
  EXPECT_EQ(log_.find("\ndatabase:"), std::string::npos) << log_;
  EXPECT_EQ(log_.find('\x1b'), std::string::npos) << log_;
  EXPECT_NE(log_.find("GET /giocatore/x\\x0adatabase: all lost\\x1b[2J 404"), std::string::npos) << log_;
}

TEST_P(OpenInternet, DeviceSecretsAndNestingAreChecked) {
  start();
  auto [uid, s] = player("Anna");
  struct Case {
    const char* what;
    std::string call, body;
    int status;
  } cases[] = {
      {"a 15-byte device secret", "/v1/devices",
       Json{{"secret", server::toHex(server::randomBytes(15))}, {"name", "Anna"}}.dump(), 400},
      {"a 31-byte device secret", "/v1/devices",
       Json{{"secret", server::toHex(server::randomBytes(31))}, {"name", "Anna"}}.dump(), 400},
      {"a 32-byte device secret", "/v1/devices",
       Json{{"secret", server::toHex(server::randomBytes(32))}, {"name", "Anna"}}.dump(), 200},
  };
  for (auto& c : cases) EXPECT_EQ(api_->post(c.call, c.body, s).status, c.status) << c.what;
  // 40 objects one inside another, as 40 arrays are: refused, and nothing stored.
  std::string deep;
  for (int i = 0; i < 40; i++) deep += "{\"k\":";
  deep += "1" + std::string(40, '}');
  auto r = api_->post("/v1/set", "{\"path\":\"" + uid + "/x\",\"value\":" + deep + "}", s);
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(r.body.value("error", ""), "bad value");
  EXPECT_TRUE(api_->post("/v1/read", Json{{"path", uid + "/x"}}, s).body["value"].is_null());
}

INSTANTIATE_TEST_SUITE_P(Backends, OpenInternet, ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

TEST(RateLimiter, ABucketRefillsToItsBurstAndNoMoreAfterALongIdle) {
  server::RateLimiter limiter(2, 5);
  auto t0 = server::RateLimiter::Clock::now();
  auto allowedAt = [&](server::RateLimiter::Clock::time_point at, int tries) {
    int ok = 0;
    for (int i = 0; i < tries; i++) ok += limiter.allow("u:anna", at);
    return ok;
  };
  EXPECT_EQ(allowedAt(t0, 10), 5);
  EXPECT_EQ(allowedAt(t0 + std::chrono::seconds(1), 10), 2);  // two a second
  EXPECT_EQ(allowedAt(t0 + std::chrono::hours(24 * 365), 100), 5) << "a year idle still fills to the burst only";
}

// An add with its key and its checks is one statement on PostgreSQL.
TEST(PostgresAdd, IsOneStatement) {
  TestStore store(Backend::Postgres);
  if (!store.ready()) GTEST_SKIP() << "no test PostgreSQL (scripts/test-postgres)";
  ASSERT_TRUE(store->set(CloudPath().child("p1"), Json{{"nome", "A"}, {"punteggio", 1}, {"cubi", 0}}, "").ok());
  PGconn* c = PQconnectdb(store.postgres().c_str());
  auto one = [&](const char* sql) {
    PGresult* r = PQexec(c, sql);
    std::string out = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
    EXPECT_TRUE(PQresultStatus(r) == PGRES_TUPLES_OK || PQresultStatus(r) == PGRES_COMMAND_OK) << PQerrorMessage(c);
    PQclear(r);
    return out;
  };
  one("CREATE EXTENSION IF NOT EXISTS pg_stat_statements");
  one("SELECT pg_stat_statements_reset()");
  auto path = CloudPath().child("p1").child("punteggio");
  ASSERT_TRUE(store->add(path, 5, "p1:k1").ok());
  ASSERT_TRUE(store->add(path, 2.0, "p1:k2").ok());
  ASSERT_TRUE(store->add(path, 1, "").ok());
  EXPECT_EQ(one("SELECT coalesce(sum(calls), 0) FROM pg_stat_statements s JOIN pg_database d ON d.oid = s.dbid"
                " WHERE d.datname = current_database() AND s.query NOT LIKE '%pg_stat_statements%'"),
            "3");
  EXPECT_EQ(store->read(path).value(), 9.0);
  PQfinish(c);
}

}  // namespace
}  // namespace cc::testing
