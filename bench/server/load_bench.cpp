// The online service under load, beside the same work done the plain way
// straight through libpq (one statement per add), on a throwaway PostgreSQL
// with 1,000,000 seeded players. Clients do
// 90% score adds (each with an idempotency key) and 10% top-100 reads; each
// phase is bounded in time and count and talks to 127.0.0.1 only. Afterwards
// every player's sum is checked exactly. The last phase kills the server with
// SIGKILL ten times and restarts it: clients retry each add with its key until
// it is acknowledged, so every sum must still be exact. Then the public
// ranking page and its JSON form are loaded side by side.
//
//   bench_server_load [--players N] [--clients N] [--seconds S] [--kills N]

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <thread>
#include <unordered_map>

#include "server/postgres_store.h"

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

struct Config {
  int players = 1'000'000;
  int clients = 32;
  double seconds = 10;
  int kills = 10;
  size_t maxOpsPerClient = 2'000'000;  // a bound beside the time
};

int64_t seedScore(int i) { return (int64_t(i) * 7919) % 100000; }
std::string playerId(int i) { return "p" + std::to_string(i); }

// ---- the throwaway PostgreSQL and the server process ----------------------------

struct Postgres {
  std::string dir = "/tmp/centocubi-load-" + std::to_string(::getpid());
  std::string url;
  Postgres() {
    std::string cmd = std::string(CENTOCUBI_SOURCE_DIR) + "/scripts/test-postgres start " + dir;
    FILE* p = ::popen(cmd.c_str(), "r");
    char line[512] = {};
    if (p && std::fgets(line, sizeof line, p)) url = line;
    if (p) ::pclose(p);
    while (!url.empty() && (url.back() == '\n' || url.back() == '\r')) url.pop_back();
    if (url.empty()) throw std::runtime_error("the throwaway PostgreSQL did not start");
  }
  ~Postgres() {
    std::string cmd = std::string(CENTOCUBI_SOURCE_DIR) + "/scripts/test-postgres stop " + dir;
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "load: could not stop PostgreSQL in %s\n", dir.c_str());
  }
};

class ServerProcess {
 public:
  ServerProcess(const std::string& url, int port, int clients) : url_(url), port_(port), clients_(clients) { start(); }
  ~ServerProcess() { stop(SIGTERM); }
  void start() {
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setenv("CENTOCUBI_POSTGRES", url_.c_str(), 1);
      std::string port = std::to_string(port_), threads = std::to_string(clients_ + 16),
                  conns = std::to_string(clients_);
      ::execl(CENTOCUBI_SERVER_BIN, CENTOCUBI_SERVER_BIN, "--listen", "127.0.0.1", "--port", port.c_str(), "--threads",
              threads.c_str(), "--db-connections", conns.c_str(), "--rate", "0", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    httplib::Client probe("127.0.0.1", port_);
    probe.set_connection_timeout(0, 200'000);
    for (int i = 0; i < 500; i++) {
      if (auto r = probe.Get("/v1/health"); r && r->status == 200) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    throw std::runtime_error("the server did not come up");
  }
  void stop(int sig) {
    if (pid_ <= 0) return;
    ::kill(pid_, sig);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  std::string url_;
  int port_, clients_;
  pid_t pid_ = -1;
};

// A port nobody listens on now: the kernel picks one, the socket is closed at once.
int freePort() {
  int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (sock < 0 || ::bind(sock, reinterpret_cast<sockaddr*>(&a), len) != 0 ||
      ::getsockname(sock, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    throw std::runtime_error("no free port on 127.0.0.1");
  ::close(sock);
  return ntohs(a.sin_port);
}

// ---- the run: its settings, its database and server, what clients were told ----

void exec(PGconn* c, const char* sql) {
  PGresult* r = PQexec(c, sql);
  auto st = PQresultStatus(r);
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
    throw std::runtime_error(std::string("load: ") + PQerrorMessage(c));
  PQclear(r);
}

double percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  size_t k = std::min(v.size() - 1, size_t(p * double(v.size())));
  std::nth_element(v.begin(), v.begin() + long(k), v.end());
  return v[k];
}

// One client's tally of a phase.
struct Tally {
  std::vector<double> addMs, topMs;
  std::unordered_map<int, int64_t> added;
  uint64_t retries = 0;
};

// An operation: true once it was acknowledged (a retry reuses the key).
using AddOp = std::function<bool(int player, int amount, const std::string& key)>;
using TopOp = std::function<bool()>;
// Runs until the time is up and `more` (when given) says so too.
using More = std::function<bool()>;

class LoadRun {
 public:
  explicit LoadRun(Config config) : config_(config) {
    store_ = std::make_unique<cc::server::PostgresStore>(pg_.url, 1, std::chrono::milliseconds(10000));
    std::string key = store_->secret("session-hmac", 32);
    cc::SigningKey k{};
    std::copy_n(key.begin(), k.size(), k.begin());
    signer_ = std::make_unique<cc::TokenSigner>(k, "session");
    seed();
    port_ = freePort();
    server_ = std::make_unique<ServerProcess>(pg_.url, port_, config_.clients);
  }
  ~LoadRun() {
    server_.reset();
    store_.reset();
  }

  void rawLibpq(benchmark::State& state) {
    for (auto _ : state) phase(state, "RawLibpq", "raw-", [this](int) { return rawClient(); });
  }
  void service(benchmark::State& state) {
    for (auto _ : state) phase(state, "Service", "svc-", [this](int) { return httpClient(); });
  }
  void serviceKilled(benchmark::State& state);
  void webPage(benchmark::State& state) { webPhase(state, "WebPage", "/classifica"); }
  void webJson(benchmark::State& state) { webPhase(state, "WebJson", "/classifica.json"); }

  // The figures and checks after the phases; true when everything was exact.
  bool report();

 private:
  void seed();
  void phase(benchmark::State& state, const std::string& name, const std::string& keyPrefix,
             const std::function<std::pair<AddOp, TopOp>(int)>& make, const More& more = {});
  void runClient(Tally& t, const AddOp& add, const TopOp& top, Clock::time_point until, const More& more, unsigned seed,
                 const std::string& keyPrefix);
  void webPhase(benchmark::State& state, const std::string& name, const std::string& path);
  std::string sessionOf(int player) const {
    return signer_->issue(cc::TokenClaims::of(playerId(player), "Giocatore", ""), 24 * 3600);
  }
  std::pair<AddOp, TopOp> httpClient();
  std::pair<AddOp, TopOp> rawClient();
  bool sumsExact();
  bool killedAddsAppliedOnce();

  Config config_;
  Postgres pg_;
  std::unique_ptr<cc::server::PostgresStore> store_;  // makes the schema and the keys the sessions are signed with
  std::unique_ptr<cc::TokenSigner> signer_;
  std::unordered_map<int, int64_t> added_;  // what the clients were told was added, per player
  std::mutex addedMutex_;
  std::atomic<uint64_t> keySeq_{0};
  uint64_t killedAcknowledged_ = 0;  // adds acknowledged while the server was being killed
  int port_ = 0;
  std::unique_ptr<ServerProcess> server_;
  std::map<std::string, std::map<std::string, double>> figures_;  // phase -> counter -> value
};

void LoadRun::seed() {
  auto t0 = Clock::now();
  PGconn* c = PQconnectdb(pg_.url.c_str());
  std::string n = std::to_string(config_.players - 1);
  exec(c, "DROP INDEX tree_by_number");
  exec(c, "DROP INDEX tree_by_text");
  for (const char* leaf :
       {"INSERT INTO tree SELECT 'p' || i, 'nome', 3, NULL, NULL, 'Giocatore ' || i FROM generate_series(0, @N) i",
        "INSERT INTO tree SELECT 'p' || i, 'cubi', 1, 1, 1, NULL FROM generate_series(0, @N) i",
        "INSERT INTO tree SELECT 'p' || i, 'punteggio', 1, (i::bigint * 7919) % 100000, (i::bigint * 7919) % 100000, "
        "NULL FROM generate_series(0, @N) i"}) {
    std::string sql = leaf;
    sql.replace(sql.find("@N"), 2, n);
    exec(c, sql.c_str());
  }
  exec(c, "CREATE INDEX tree_by_number ON tree(rest, num, record) WHERE num IS NOT NULL");
  exec(c, "CREATE INDEX tree_by_text ON tree(rest, left(txt, 200)) WHERE txt IS NOT NULL");
  // A sign-in writes a record's leaves together; the passes above scattered them over three pages.
  exec(c, "CLUSTER tree USING tree_pkey");
  exec(c, "VACUUM ANALYZE tree");
  PQfinish(c);
  std::printf("seeded %d players in %.1f s\n", config_.players,
              std::chrono::duration<double>(Clock::now() - t0).count());
}

// ---- one phase: clients doing 90% adds and 10% top-100 ---------------------------

void LoadRun::runClient(Tally& t, const AddOp& add, const TopOp& top, Clock::time_point until, const More& more,
                        unsigned seed, const std::string& keyPrefix) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> player(0, config_.players - 1), amount(1, 10), pick(0, 9);
  for (size_t op = 0; op < config_.maxOpsPerClient && (Clock::now() < until || (more && more())); op++) {
    auto t0 = Clock::now();
    if (pick(rng) == 0) {
      while (!top()) t.retries++, std::this_thread::sleep_for(std::chrono::milliseconds(5));
      t.topMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    } else {
      int p = player(rng), a = amount(rng);
      std::string key = keyPrefix + std::to_string(keySeq_++);
      while (!add(p, a, key)) t.retries++, std::this_thread::sleep_for(std::chrono::milliseconds(5));
      t.addMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      t.added[p] += a;
    }
  }
}

// Runs the clients; sets the state's counters. make(i) gives client i its operations.
void LoadRun::phase(benchmark::State& state, const std::string& name, const std::string& keyPrefix,
                    const std::function<std::pair<AddOp, TopOp>(int)>& make, const More& more) {
  std::vector<Tally> tallies(size_t(config_.clients));
  auto until =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(config_.seconds));
  auto t0 = Clock::now();
  std::vector<std::thread> threads;
  for (int i = 0; i < config_.clients; i++)
    threads.emplace_back([&, i] {
      auto [add, top] = make(i);
      runClient(tallies[size_t(i)], add, top, until, more, unsigned(1000 + i), keyPrefix);
    });
  for (auto& t : threads) t.join();
  double secs = std::chrono::duration<double>(Clock::now() - t0).count();
  Tally all;
  for (auto& t : tallies) {
    all.addMs.insert(all.addMs.end(), t.addMs.begin(), t.addMs.end());
    all.topMs.insert(all.topMs.end(), t.topMs.begin(), t.topMs.end());
    all.retries += t.retries;
    std::lock_guard lock(addedMutex_);
    for (auto& [p, a] : t.added) added_[p] += a;
  }
  double ops = double(all.addMs.size() + all.topMs.size());
  state.counters["ops_per_s"] = ops / secs;
  state.counters["adds_per_s"] = double(all.addMs.size()) / secs;
  state.counters["adds"] = double(all.addMs.size());
  state.counters["tops"] = double(all.topMs.size());
  state.counters["add_p50_ms"] = percentile(all.addMs, 0.50);
  state.counters["add_p99_ms"] = percentile(all.addMs, 0.99);
  state.counters["top_p50_ms"] = percentile(all.topMs, 0.50);
  state.counters["top_p99_ms"] = percentile(all.topMs, 0.99);
  state.counters["retries"] = double(all.retries);
  for (auto& [counterName, counter] : state.counters) figures_[name][counterName] = counter.value;
}

std::pair<AddOp, TopOp> LoadRun::httpClient() {
  auto http = std::make_shared<httplib::Client>("127.0.0.1", port_);
  http->set_tcp_nodelay(true);
  http->set_keep_alive(true);
  http->set_connection_timeout(2, 0);
  http->set_read_timeout(10, 0);
  auto session = std::make_shared<std::string>(sessionOf(0));
  AddOp add = [this, http](int p, int amount, const std::string& key) {
    httplib::Headers h{{"Authorization", "Bearer " + sessionOf(p)}, {"Idempotency-Key", key}};
    auto r = http->Post("/v1/add", h, Json{{"path", playerId(p) + "/punteggio"}, {"amount", amount}}.dump(),
                        "application/json");
    return r && r->status == 200;
  };
  TopOp top = [http, session] {
    auto r = http->Post("/v1/top", {{"Authorization", "Bearer " + *session}}, "{\"by\":\"punteggio\",\"n\":100}",
                        "application/json");
    return r && r->status == 200 && r->body.size() > 100;
  };
  return {add, top};
}

// The strongest plain way to do the same work, as a peer would write it
// straight on libpq, one connection per client as the service has: an add is
// one statement that records its key and adds to the sum within 32 bits
// together (a key seen before adds nothing); the top 100 is one statement
// through the number index with each record's leaves.
constexpr const char* kRawAdd =
    "WITH fresh AS (INSERT INTO applied(key, result, at) VALUES ($1, '', 0) ON CONFLICT (key) DO NOTHING RETURNING 1)"
    " UPDATE tree SET whole = whole + $3::bigint, num = whole + $3::bigint"
    " WHERE record = $2 AND rest = 'punteggio' AND kind = 1 AND EXISTS (SELECT 1 FROM fresh)"
    "   AND whole + $3::bigint BETWEEN -2147483648 AND 2147483647 RETURNING whole";
constexpr const char* kRawTop =
    "WITH top AS (SELECT record, num FROM tree WHERE rest = 'punteggio' AND num IS NOT NULL"
    "             ORDER BY num DESC, record DESC LIMIT 100)"
    " SELECT t.record, t.rest, t.kind, t.whole, t.num, t.txt FROM top JOIN tree t ON t.record = top.record"
    " ORDER BY top.num, top.record";

std::pair<AddOp, TopOp> LoadRun::rawClient() {
  std::shared_ptr<PGconn> c(PQconnectdb(pg_.url.c_str()), PQfinish);
  if (PQstatus(c.get()) != CONNECTION_OK) throw std::runtime_error(std::string("load: ") + PQerrorMessage(c.get()));
  for (auto [name, sql] : {std::pair{"add", kRawAdd}, std::pair{"top", kRawTop}}) {
    PGresult* r = PQprepare(c.get(), name, sql, 0, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK)
      throw std::runtime_error(std::string("load: ") + PQerrorMessage(c.get()));
    PQclear(r);
  }
  AddOp add = [c](int p, int amount, const std::string& key) {
    std::string record = playerId(p), fullKey = record + ":" + key, a = std::to_string(amount);
    const char* params[] = {fullKey.c_str(), record.c_str(), a.c_str()};
    PGresult* r = PQexecPrepared(c.get(), "add", 3, params, nullptr, nullptr, 0);
    bool ok = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
    PQclear(r);
    return ok;
  };
  TopOp top = [c] {
    PGresult* r = PQexecPrepared(c.get(), "top", 0, nullptr, nullptr, nullptr, 0);
    bool ok = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) >= 100;
    PQclear(r);
    return ok;
  };
  return {add, top};
}

// The server is killed with SIGKILL `kills` times and started again while the
// clients go on; each add is retried with its key until it is acknowledged.
void LoadRun::serviceKilled(benchmark::State& state) {
  for (auto _ : state) {
    std::atomic<int> kills{0};
    std::thread killer([&] {
      auto gap = std::chrono::duration<double>(config_.seconds / (config_.kills + 1));
      for (; kills < config_.kills; kills++) {
        std::this_thread::sleep_for(gap);
        server_->stop(SIGKILL);
        server_->start();
      }
    });
    // The clients keep going until the last kill and restart are behind them.
    phase(
        state, "ServiceKilledTenTimes", "kill-", [this](int) { return httpClient(); },
        [&] { return kills < config_.kills; });
    killer.join();
    state.counters["kills"] = kills.load();
    figures_["ServiceKilledTenTimes"]["kills"] = kills.load();
    killedAcknowledged_ = uint64_t(figures_["ServiceKilledTenTimes"]["adds"]);
  }
}

// The public ranking page and its JSON form, side by side: clients loading
// one path for the phase's time, as visitors do (kept pages included).
void LoadRun::webPhase(benchmark::State& state, const std::string& name, const std::string& path) {
  for (auto _ : state) {
    std::vector<std::vector<double>> ms(size_t(config_.clients));
    std::atomic<uint64_t> failed{0};
    auto until =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(config_.seconds));
    auto t0 = Clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < config_.clients; i++)
      threads.emplace_back([&, i] {
        httplib::Client http("127.0.0.1", port_);
        http.set_keep_alive(true);
        http.set_tcp_nodelay(true);
        for (size_t op = 0; op < config_.maxOpsPerClient && Clock::now() < until; op++) {
          auto s = Clock::now();
          auto r = http.Get(path.c_str());
          if (!r || r->status != 200 || r->body.size() < 1000) failed++;
          ms[size_t(i)].push_back(std::chrono::duration<double, std::milli>(Clock::now() - s).count());
        }
      });
    for (auto& t : threads) t.join();
    double secs = std::chrono::duration<double>(Clock::now() - t0).count();
    std::vector<double> all;
    for (auto& m : ms) all.insert(all.end(), m.begin(), m.end());
    state.counters["requests_per_s"] = double(all.size()) / secs;
    state.counters["p50_ms"] = percentile(all, 0.50);
    state.counters["p99_ms"] = percentile(all, 0.99);
    state.counters["failed"] = double(failed.load());
    for (auto& [counterName, counter] : state.counters) figures_[name][counterName] = counter.value;
  }
}

// ---- the checks ----------------------------------------------------------------

// Every player's stored sum is the seed plus what clients were told was added.
bool LoadRun::sumsExact() {
  PGconn* c = PQconnectdb(pg_.url.c_str());
  PGresult* r = PQexec(c, "SELECT record, whole FROM tree WHERE rest = 'punteggio'");
  bool ok = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == config_.players;
  int wrong = 0;
  for (int i = 0; ok && i < PQntuples(r); i++) {
    int player = std::atoi(PQgetvalue(r, i, 0) + 1);
    int64_t want = seedScore(player);
    if (auto it = added_.find(player); it != added_.end()) want += it->second;
    if (std::strtoll(PQgetvalue(r, i, 1), nullptr, 10) != want && wrong++ < 5)
      std::printf("  player %d: stored %s, expected %lld\n", player, PQgetvalue(r, i, 1), (long long)want);
  }
  std::printf("checked %d players' sums: %s (%d wrong)\n", PQntuples(r), ok && wrong == 0 ? "exact" : "NOT EXACT",
              wrong);
  PQclear(r);
  PQfinish(c);
  return ok && wrong == 0;
}

// Each add acknowledged while the server was being killed left one applied key,
// and no add that was never acknowledged left one: the two counts are equal.
bool LoadRun::killedAddsAppliedOnce() {
  PGconn* c = PQconnectdb(pg_.url.c_str());
  PGresult* r = PQexec(c, "SELECT count(*) FROM applied WHERE key LIKE '%:kill-%'");
  bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
  uint64_t applied = ok ? std::strtoull(PQgetvalue(r, 0, 0), nullptr, 10) : 0;
  PQclear(r);
  PQfinish(c);
  ok = ok && applied == killedAcknowledged_ && applied > 0;
  std::printf("adds during the kills: %llu acknowledged to the clients, %llu applied in the database: %s\n",
              (unsigned long long)killedAcknowledged_, (unsigned long long)applied, ok ? "each once" : "NOT EACH ONCE");
  return ok;
}

bool LoadRun::report() {
  auto& raw = figures_["RawLibpq"];
  auto& svc = figures_["Service"];
  if (raw["ops_per_s"] > 0)
    std::printf(
        "service / raw libpq throughput: %.0f / %.0f ops/s = %.2fx (target 1.0x); top-100 p99 %.2f / %.2f ms (target "
        "2 ms)\n",
        svc["ops_per_s"], raw["ops_per_s"], svc["ops_per_s"] / raw["ops_per_s"], svc["top_p99_ms"], raw["top_p99_ms"]);
  auto& page = figures_["WebPage"];
  auto& json = figures_["WebJson"];
  std::printf("/classifica / /classifica.json: %.0f / %.0f requests/s = %.2fx; p99 %.2f / %.2f ms\n",
              page["requests_per_s"], json["requests_per_s"], page["requests_per_s"] / json["requests_per_s"],
              page["p99_ms"], json["p99_ms"]);
  bool sums = sumsExact();
  bool once = figures_.count("ServiceKilledTenTimes") == 0 || killedAddsAppliedOnce();
  return sums && once && page["failed"] == 0 && json["failed"] == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // progress shows when piped to a file
  Config config;
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; i++) {
    std::string_view a = argv[i];
    auto next = [&] { return i + 1 < argc ? std::atof(argv[++i]) : 0.0; };
    if (a == "--players")
      config.players = int(next());
    else if (a == "--clients")
      config.clients = int(next());
    else if (a == "--seconds")
      config.seconds = next();
    else if (a == "--kills")
      config.kills = int(next());
    else
      rest.push_back(argv[i]);
  }
  int restCount = int(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  std::printf("cores: %u; players: %d; clients (and database connections): %d; %.0f s per phase\n",
              std::thread::hardware_concurrency(), config.players, config.clients, config.seconds);
  try {
    LoadRun run(config);
    using Phase = void (LoadRun::*)(benchmark::State&);
    for (auto [name, fn] : {std::pair<const char*, Phase>{"RawLibpq", &LoadRun::rawLibpq},
                            std::pair<const char*, Phase>{"Service", &LoadRun::service},
                            std::pair<const char*, Phase>{"ServiceKilledTenTimes", &LoadRun::serviceKilled},
                            std::pair<const char*, Phase>{"WebPage", &LoadRun::webPage},
                            std::pair<const char*, Phase>{"WebJson", &LoadRun::webJson}})
      benchmark::RegisterBenchmark(name, [&run, fn = fn](benchmark::State& s) { (run.*fn)(s); })
          ->Iterations(1)
          ->UseRealTime()
          ->Unit(benchmark::kSecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return run.report() ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "load: %s\n", e.what());
    return 1;
  }
}
