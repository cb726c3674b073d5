// centocubi-server: the online ranking and records service. SQLite in --data
// DIR by default; --postgres URL for several servers on one database. Also
// serves the ranking on the web (/classifica).

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "server/postgres_store.h"
#include "server/service.h"
#include "server/sqlite_store.h"

namespace {

[[noreturn]] void usage(int code) {
  std::fprintf(code ? stderr : stdout,
               "usage: centocubi-server [--data DIR | --postgres URL] [--listen ADDRESS] [--port N]\n"
               "                        [--threads N] [--db-connections N] [--max-body BYTES] [--deadline-ms N]\n"
               "                        [--rate PER_SECOND] [--burst N] [--session-seconds N] [--page-cache-seconds N]\n"
               "                        [--dev-social] [--access-log]\n");
  std::exit(code);
}

}  // namespace

int main(int argc, char** argv) {
  cc::server::Settings s;
  std::string data = "centocubi-server-data", postgres;
  size_t connections = 16;
  for (int i = 1; i < argc; i++) {
    std::string_view a = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) usage(2);
      return argv[++i];
    };
    auto number = [&] { return std::strtod(value(), nullptr); };
    if (a == "--data")
      data = value();
    else if (a == "--postgres")
      postgres = value();
    else if (a == "--listen")
      s.listen = value();
    else if (a == "--port")
      s.port = int(number());
    else if (a == "--threads")
      s.threads = size_t(number());
    else if (a == "--db-connections")
      connections = size_t(number());
    else if (a == "--max-body")
      s.maxBody = size_t(number());
    else if (a == "--deadline-ms")
      s.deadline = std::chrono::milliseconds(int64_t(number()));
    else if (a == "--rate")
      s.ratePerSecond = number();
    else if (a == "--burst")
      s.rateBurst = number();
    else if (a == "--page-cache-seconds")
      s.pageCacheSeconds = int64_t(number());
    else if (a == "--session-seconds")
      s.sessionSeconds = int64_t(number());
    else if (a == "--dev-social")
      s.devSocial = true;
    else if (a == "--access-log")
      s.accessLog = true;
    else if (a == "--help")
      usage(0);
    else {
      std::fprintf(stderr, "centocubi-server: unknown option %s\n", argv[i]);
      usage(2);
    }
  }
  // A PostgreSQL URL may hold a password: the environment keeps it off the command line.
  if (postgres.empty())
    if (const char* env = std::getenv("CENTOCUBI_POSTGRES")) postgres = env;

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
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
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
