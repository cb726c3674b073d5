// centocubi-server: the online ranking and records service. SQLite in --data
// DIR by default; --postgres URL for several servers on one database. Also
// serves the ranking on the web (/classifica).

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>

#include "server/postgres_store.h"
#include "server/service.h"
#include "server/sqlite_store.h"

namespace {

[[noreturn]] void usage(int code) {
  std::fprintf(
      code ? stderr : stdout,
      "usage: centocubi-server [--data DIR | --postgres URL] [--listen ADDRESS] [--port N]\n"
      "                        [--threads N] [--db-connections N] [--max-body BYTES] [--deadline-ms N]\n"
      "                        [--max-connections N] [--max-connections-per-address N] [--ranking-refresh-ms N]\n"
      "                        [--rate PER_SECOND] [--burst N] [--session-seconds N] [--page-cache-seconds N]\n"
      "                        [--dev-social] [--access-log]\n"
      "       centocubi-server --version\n");
  std::exit(code);
}

// A mistake on the command line: what was wrong, then how to call, exit status 2.
[[noreturn]] void refuse(const std::string& problem) {
  std::fprintf(stderr, "centocubi-server: %s\n", problem.c_str());
  usage(2);
}

template <class T>
std::string shown(T n) {
  if constexpr (std::is_integral_v<T>) return std::to_string(n);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", double(n));
  return buf;
}

// The whole text as a number of type T within [least, most], or a refusal naming the option.
template <class T>
T numberOf(std::string_view option, const char* text, T least, T most) {
  T n{};
  const char* end = text + std::strlen(text);
  auto [stop, ec] = std::from_chars(text, end, n);
  if (ec != std::errc() || stop != end || *text == '\0' || !(n >= least && n <= most))  // NaN too
    refuse(std::string(option) + " takes a number from " + shown(least) + " to " + shown(most) + ", not \"" + text +
           "\"");
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  cc::server::Settings s;
  std::string data = "centocubi-server-data", postgres;
  bool dataGiven = false;
  size_t connections = 16;
  for (int i = 1; i < argc; i++) {
    std::string_view a = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) refuse(std::string(a) + " needs a value");
      return argv[++i];
    };
    auto whole = [&](int64_t least, int64_t most) { return numberOf<int64_t>(a, value(), least, most); };
    auto rate = [&] { return numberOf<double>(a, value(), 0, 1e9); };
    constexpr int64_t kYear = 366 * 24 * 3600;
    if (a == "--data") {
      data = value();
      dataGiven = true;
    } else if (a == "--postgres")
      postgres = value();
    else if (a == "--listen")
      s.listen = value();
    else if (a == "--port")
      s.port = int(whole(0, 65535));  // 0: any free port, printed once listening
    else if (a == "--threads")
      s.threads = size_t(whole(1, 4096));
    else if (a == "--db-connections")
      connections = size_t(whole(1, 1024));
    else if (a == "--max-body")
      s.maxBody = size_t(whole(64, 64 << 20));
    else if (a == "--deadline-ms")
      s.deadline = std::chrono::milliseconds(whole(1, 600'000));
    else if (a == "--max-connections")
      s.maxConnections = size_t(whole(1, 1'000'000));
    else if (a == "--max-connections-per-address")
      s.maxConnectionsPerAddress = size_t(whole(1, 1'000'000));
    else if (a == "--ranking-refresh-ms")
      s.rankingRefresh = std::chrono::milliseconds(whole(0, 60'000));  // 0: every ranking from the database
    else if (a == "--rate")
      s.ratePerSecond = rate();  // 0: no limit
    else if (a == "--burst")
      s.rateBurst = rate();
    else if (a == "--page-cache-seconds")
      s.pageCacheSeconds = whole(0, 3600);
    else if (a == "--session-seconds")
      s.sessionSeconds = whole(1, kYear);
    else if (a == "--dev-social")
      s.devSocial = true;
    else if (a == "--access-log")
      s.accessLog = true;
    else if (a == "--help" || a == "-h")
      usage(0);
    else if (a == "--version") {
      std::puts("centocubi-server " CENTOCUBI_VERSION);
      return 0;
    } else
      refuse("unknown option " + std::string(a));
  }
  // One store or the other: a server given both would keep the records where the caller did not look.
  if (dataGiven && !postgres.empty()) refuse("--data and --postgres name two stores: give one of them");
  // A PostgreSQL URL may hold a password: the environment keeps it off the command line.
  if (postgres.empty() && !dataGiven)
    if (const char* env = std::getenv("CENTOCUBI_POSTGRES")) postgres = env;

  // Blocked before any thread starts (the store's and the service's own
  // inherit it), so only the waiter below takes them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  try {
    std::unique_ptr<cc::server::Store> store;
    if (!postgres.empty())
      store = std::make_unique<cc::server::PostgresStore>(postgres, connections, s.deadline);
    else
      store = std::make_unique<cc::server::SqliteStore>(data, connections, s.deadline);
    cc::server::Service service(*store, s);
    int port = service.bind();
    std::printf("centocubi-server: listening on %s:%d (%s)\n", s.listen.c_str(), port,
                postgres.empty() ? "SQLite" : "PostgreSQL");
    std::fflush(stdout);

    // SIGINT and SIGTERM stop the service cleanly: a thread waits for them.
    std::thread waiter([&] {
      int sig = 0;
      sigwait(&stopSignals, &sig);
      service.stop();
    });
    service.run();
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "centocubi-server: %s\n", e.what());
    return 1;
  }
  return 0;
}
