#pragma once
// Shared by the service tests: a real centocubi-server service on 127.0.0.1
// (an ephemeral port) over either backend, a throwaway PostgreSQL database per
// test (the server started by scripts/test-postgres), and a small JSON client.

#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <thread>

#include "engine/testing/test_game.h"
#include "platform/cloud/sqlite.h"
#include "server/postgres_store.h"
#include "server/secrets.h"
#include "server/service.h"
#include "server/sqlite_store.h"

namespace cc::testing {

using Json = nlohmann::json;

enum class Backend { Sqlite, Postgres };
inline std::string backendName(const ::testing::TestParamInfo<Backend>& p) {
  return p.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

// The URL of the PostgreSQL the test run started, or empty.
inline std::string postgresUrl() {
  std::ifstream in(CENTOCUBI_TEST_POSTGRES_URL_FILE);
  std::string url;
  std::getline(in, url);
  return url;
}

// A fresh database on the test PostgreSQL, dropped at the end.
class PostgresDatabase {
 public:
  PostgresDatabase() {
    base_ = postgresUrl();
    if (base_.empty()) return;
    name_ = "t" + server::randomId();
    admin("CREATE DATABASE " + name_);
    // The URL names the "postgres" database last: the same server, this database.
    url_ = base_.substr(0, base_.rfind('/') + 1) + name_;
  }
  ~PostgresDatabase() {
    if (!name_.empty()) admin("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
  }
  const std::string& url() const { return url_; }

 private:
  void admin(const std::string& sql) {
    PGconn* c = PQconnectdb(base_.c_str());
    PGresult* r = PQexec(c, sql.c_str());
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
  }
  std::string base_, name_, url_;
};

// A clock the tests move by hand.
struct TestWallClock {
  std::shared_ptr<std::atomic<int64_t>> now = std::make_shared<std::atomic<int64_t>>(1'800'000'000);
  WallClock clock() const {
    return [n = now] { return n->load(); };
  }
  void advance(int64_t seconds) { *now += seconds; }
};

// One backend's store, made fresh for a test.
class TestStore {
 public:
  explicit TestStore(Backend b) {
    if (b == Backend::Sqlite) {
      store_ = std::make_unique<server::SqliteStore>(dir_.path(), 4, std::chrono::milliseconds(5000));
    } else {
      pg_ = std::make_unique<PostgresDatabase>();
      if (pg_->url().empty()) return;
      store_ = std::make_unique<server::PostgresStore>(pg_->url(), 4, std::chrono::milliseconds(5000));
    }
  }
  bool ready() const { return store_ != nullptr; }
  server::Store& operator*() { return *store_; }
  server::Store* operator->() { return store_.get(); }
  const std::string& postgres() const { return pg_->url(); }
  Backend backend() const { return pg_ ? Backend::Postgres : Backend::Sqlite; }
  const std::filesystem::path& dataDir() const { return dir_.path(); }

 private:
  TempDir dir_;
  std::unique_ptr<PostgresDatabase> pg_;
  std::unique_ptr<server::Store> store_;
};

// A player record as the game writes it.
struct SeedPlayer {
  std::string id, name;
  int64_t points = 0, quizzes = 0;
};

// Many players at once, in one transaction straight into the store's rows
// (the tree as both backends keep it), where one write each would take long.
inline void seedPlayers(TestStore& store, const std::vector<SeedPlayer>& players) {
  if (store.backend() == Backend::Sqlite) {
    sql::Database db(store.dataDir() / "service.sqlite3", 5000);
    sql::Transaction t(db, sql::Transaction::Kind::Write);
    auto leaf = [&] {
      return db.prepare("INSERT INTO tree(record, rest, kind, num, txt) VALUES (?1, ?2, ?3, ?4, ?5)");
    };
    for (auto& p : players) {
      leaf().bind(1, p.id).bind(2, "nome").bind(3, int64_t(3)).bindNull(4).bind(5, p.name).run();
      leaf().bind(1, p.id).bind(2, "punteggio").bind(3, int64_t(1)).bind(4, p.points).bindNull(5).run();
      leaf().bind(1, p.id).bind(2, "cubi").bind(3, int64_t(1)).bind(4, p.quizzes).bindNull(5).run();
    }
    t.commit();
    return;
  }
  PGconn* c = PQconnectdb(store.postgres().c_str());
  auto run = [&](const char* sql) {
    PGresult* r = PQexec(c, sql);
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(c);
    PQclear(r);
  };
  run("BEGIN");
  const char* leaf =
      "INSERT INTO tree(record, rest, kind, whole, num, txt) VALUES ($1, $2, $3::smallint, $4::bigint, $5::float8, $6)";
  for (auto& p : players) {
    const char* nul = nullptr;
    std::string pts = std::to_string(p.points), q = std::to_string(p.quizzes);
    const char* name[] = {p.id.c_str(), "nome", "3", nul, nul, p.name.c_str()};
    const char* points[] = {p.id.c_str(), "punteggio", "1", pts.c_str(), pts.c_str(), nul};
    const char* quizzes[] = {p.id.c_str(), "cubi", "1", q.c_str(), q.c_str(), nul};
    for (const char** row : {name, points, quizzes}) {
      PGresult* r = PQexecParams(c, leaf, 6, nullptr, row, nullptr, nullptr, 0);
      EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(c);
      PQclear(r);
    }
  }
  run("COMMIT");
  PQfinish(c);
}

// The service serving on its own thread until the object goes.
class RunningServer {
 public:
  // Port 0 in `port`: a free one.
  RunningServer(server::Store& store, server::Settings settings, int port = 0) {
    settings.listen = "127.0.0.1";
    settings.port = port;
    service_ = std::make_unique<server::Service>(store, std::move(settings));
    port_ = service_->bind();
    thread_ = std::thread([this] { service_->run(); });
  }
  ~RunningServer() {
    service_->stop();
    thread_.join();
  }
  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  std::unique_ptr<server::Service> service_;
  int port_ = 0;
  std::thread thread_;
};

struct Answer {
  int status = 0;
  Json body;
};

// A plain JSON client of the API, for what the game's client never sends.
class ApiClient {
 public:
  explicit ApiClient(int port) : http_("127.0.0.1", port) { http_.set_read_timeout(10, 0); }

  Answer post(const std::string& path, const std::string& body, const std::string& session = {},
              const std::string& onceKey = {}) {
    httplib::Headers h;
    if (!session.empty()) h.emplace("Authorization", "Bearer " + session);
    if (!onceKey.empty()) h.emplace("Idempotency-Key", onceKey);
    auto r = http_.Post(path.c_str(), h, body, "application/json");
    if (!r) return {};
    return {r->status, Json::parse(r->body, nullptr, false)};
  }
  Answer post(const std::string& path, const Json& body, const std::string& session = {},
              const std::string& onceKey = {}) {
    return post(path, body.dump(), session, onceKey);
  }

  // A device account's ID token.
  std::string idToken(const std::string& secretHex, const std::string& name) {
    return post("/v1/devices", Json{{"secret", secretHex}, {"name", name}}).body.value("id_token", "");
  }
  // Signs a new device in: its session answer ("user", "session", "refresh").
  Json newDevice(const std::string& name) {
    std::string token = idToken(server::toHex(server::randomBytes(32)), name);
    return post("/v1/sessions", Json{{"provider", "platform"}, {"token", token}}).body;
  }

 private:
  httplib::Client http_;
};

}  // namespace cc::testing
