#pragma once
// The online service's HTTP API: the JSON calls behind the game's networked
// cloud (sign-in, refresh, the current user, set, the atomic add, reads and the
// ranking query) and the service's own identity provider for device accounts.
//
// Identity: a device presents its random secret and gets an ID token signed
// with the service's Ed25519 key; a sign-in exchanges such a token (or, with
// devSocial, a token of the development social-network stand-in) for a session
// credential that expires and a refresh credential that renews it. Both are
// signed, so any server on the same store checks them without asking it.
//
// Limits: bodies are capped, a whole request and every database call have a
// deadline, open connections are capped per address and in all, each account
// (or address, before sign-in) has a token-bucket rate limit. Reads are of the
// caller's own record; the ranking comes from the hundred best kept in memory.
// The log holds methods, paths, statuses and times, never a token.
// Public pages: the ranking on the web (/classifica, /classifica?nome=...,
// /giocatore/<id>, /classifica.json), kept for pageCacheSeconds, rate-limited
// per address.
// Threading: run() serves on `threads` threads until stop() (from any thread);
// a slow client holds a connection, not a thread.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/identity/token.h"
#include "server/store.h"

namespace cc::server {

struct Settings {
  std::string listen = "127.0.0.1";
  int port = 8080;      // 0: any free port (see Service::bind)
  size_t threads = 32;  // serving threads; a database call holds one while it runs
  size_t maxBody = 16 * 1024;
  std::chrono::milliseconds deadline{5000};  // for a whole request (headers and body), its answer, a database call
  size_t maxConnections = 10000;
  size_t maxConnectionsPerAddress = 256;
  // The kept hundred best are read again this often; 0: none kept, every ranking is read from the store.
  std::chrono::milliseconds rankingRefresh{250};
  double ratePerSecond = 20;  // per account; 0 or less: no limit
  double rateBurst = 40;
  int64_t sessionSeconds = 3600;
  int64_t refreshSeconds = 30 * 24 * 3600;
  int64_t idTokenSeconds = 3600;
  int64_t pageCacheSeconds = 1;  // the public pages are kept this long; 0: not at all
  bool devSocial = false;        // also serve the social-network stand-in (development and tests)
  bool accessLog = false;        // one line per request
  // Where log lines go (empty: standard error). Called from any serving thread,
  // one line at a time: the service holds a lock around each call, so the
  // callback needs none of its own, and must not call back into the service.
  // Lines come with control characters escaped (log_line.h).
  std::function<void(const std::string&)> log;
  WallClock clock = systemWallClock();
};

// The status and JSON body of an answer; the HTTP layer only carries it.
struct Reply {
  int status = 200;
  std::string body;
};

class Service {
 public:
  static constexpr size_t kMaxNameBytes = 64;
  static constexpr size_t kMaxOnceKeyBytes = 128;
  static constexpr int kMaxValueDepth = 32;
  static constexpr size_t kMaxTop = 1000;

  Service(Store& store, Settings settings);
  ~Service();
  Service(const Service&) = delete;  // owns a listening socket and threads
  Service& operator=(const Service&) = delete;

  // Binds the address and port; returns the port (the chosen one for port 0).
  // Throws std::runtime_error when it cannot.
  int bind();
  void run();  // serves until stop()
  void stop();

  const PublicSigningKey& publicKey() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace cc::server
