#include "server/service.h"

#include <sodium.h>

#include <cstdio>
#include <mutex>

#include "platform/cloud/cloud_rules.h"
#include "server/http_server.h"
#include "server/leaderboard.h"
#include "server/log_line.h"
#include "server/page_cache.h"
#include "server/ranking_cache.h"
#include "server/rate_limiter.h"
#include "server/request_target.h"
#include "server/secrets.h"
#include "server/web_pages.h"

namespace cc::server {

namespace {

using Json = nlohmann::json;

constexpr const char* kJsonType = "application/json";
constexpr const char* kHtmlType = "text/html; charset=utf-8";
constexpr const char* kRetrySeconds = "1";

int httpStatus(CloudStatus s) {
  switch (s) {
    case CloudStatus::Ok:
      return 200;
    case CloudStatus::NotSignedIn:
    case CloudStatus::InvalidCredential:
      return 401;
    case CloudStatus::PermissionDenied:
      return 403;
    case CloudStatus::NotFound:
      return 404;
    case CloudStatus::BadValue:
    case CloudStatus::BadPath:
      return 400;
    case CloudStatus::KeyReused:
      return 422;
    default:
      return 503;
  }
}

Reply error(int status, std::string_view name, const std::string& message) {
  return {status, Json{{"error", name}, {"message", message}}.dump()};
}
Reply error(const CloudResult& r) { return error(httpStatus(r.status), cloudStatusName(r.status), r.description); }
Reply ok(const Json& body) { return {200, body.dump()}; }

int depthOf(const Json& v) {
  if (!v.is_object() && !v.is_array()) return 0;
  int deepest = 0;
  for (auto& child : v) deepest = std::max(deepest, depthOf(child));
  return deepest + 1;
}

std::string base64(const unsigned char* data, size_t size) {
  std::string out(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
  sodium_bin2base64(out.data(), out.size(), data, size, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  out.pop_back();
  return out;
}

template <size_t N>
std::array<uint8_t, N> keyFrom(const std::string& bytes) {
  std::array<uint8_t, N> k{};
  std::copy_n(bytes.begin(), std::min(N, bytes.size()), k.begin());
  return k;
}

// Whether a display name may be kept: UTF-8, 1 to `most` bytes, no control character.
bool fitName(const std::string& name, size_t most) {
  return !name.empty() && name.size() <= most && pageText(name) == name;
}

// What a request carries once its body and credential are checked.
struct Call {
  const HttpRequest& http;
  Json body;
  std::optional<TokenClaims> user;  // from a valid session credential
};

// A JSON answer as the HTTP layer sends it; 429 and 503 say when to come back.
HttpResponse jsonResponse(const Reply& r) {
  HttpResponse out{r.status, kJsonType, r.body, {}};
  if (r.status == 429 || r.status == 503) out.headers.emplace_back("Retry-After", kRetrySeconds);
  return out;
}

}  // namespace

struct Service::Impl {
  Impl(Store& s, Settings st)
      : store(s),
        settings(std::move(st)),
        limiter(settings.ratePerSecond, settings.rateBurst),
        idTokens(keyFrom<32>(store.secret("id-token-ed25519-seed", 32)), "platform", settings.clock),
        idCheck(idTokens.publicKey(), "platform", settings.clock),
        sessions(keyFrom<32>(store.secret("session-hmac", 32)), "session", settings.clock),
        refreshes(keyFrom<32>(store.secret("refresh-hmac", 32)), "refresh", settings.clock),
        social(keyFrom<32>(store.secret("dev-social-hmac", 32)), "social", settings.clock),
        ranking(store, settings.rankingRefresh, [this](const std::string& line) { log(line); }),
        board(store, [this](size_t n) { return ranking.top(n); }),
        http(
            HttpLimits{.threads = std::max<size_t>(settings.threads, 1),
                       .maxBody = settings.maxBody,
                       .deadline = settings.deadline,
                       .maxConnections = settings.maxConnections,
                       .maxConnectionsPerAddress = settings.maxConnectionsPerAddress},
            [this](const HttpRequest& r) { return dispatch(r); },
            [this](int status, std::string_view target) { return refused(status, target); }) {
    routes();
  }

  Store& store;
  Settings settings;
  RateLimiter limiter;
  PublicKeyTokenSigner idTokens;
  PublicKeyTokenVerifier idCheck;
  TokenSigner sessions, refreshes, social;
  std::mutex logMutex;
  RankingCache ranking;
  std::mutex topMutex;
  uint64_t topVersion = 0;
  std::string topBody;  // the answer to the hundred best at topVersion
  Leaderboard board;
  PageCache pages{settings.clock, settings.pageCacheSeconds};

  // A route: a method on an exact path, or on every path under a prefix ending in '/'.
  struct Route {
    std::string method, path;
    std::function<HttpResponse(const HttpRequest&, const RequestTarget&)> serve;
  };
  std::vector<Route> table;
  HttpServer http;  // last: it stops serving before the rest goes

  // One line at a time, control characters escaped, whoever writes it.
  void log(const std::string& line) {
    std::lock_guard lock(logMutex);
    std::string safe = escapedForLog(line);
    if (settings.log) return settings.log(safe);
    std::fprintf(stderr, "centocubi-server: %s\n", safe.c_str());
  }

  // ---- identity ---------------------------------------------------------------

  Json sessionFor(const CloudUser& user) {
    auto claims = TokenClaims::of(user.userId, user.displayName, user.email);
    return {{"user",
             {{"uid", user.userId}, {"name", user.displayName}, {"email", user.email}, {"provider", user.provider}}},
            {"session", sessions.issue(claims, settings.sessionSeconds)},
            {"expires_in", settings.sessionSeconds},
            {"refresh", refreshes.issue(claims, settings.refreshSeconds)}};
  }

  static Reply badName() {
    return error(400, "bad request",
                 "the display name must have 1 to " + std::to_string(kMaxNameBytes) +
                     " bytes of UTF-8 text without control characters");
  }

  Reply devices(Call& c) {
    std::string secret = fromHex(c.body.value("secret", std::string()));
    if (secret.size() < 32) return error(400, "bad request", "the device secret must be at least 32 bytes in hex");
    std::string name = c.body.value("name", std::string());
    if (!fitName(name, kMaxNameBytes)) return badName();
    DeviceAccount account = store.deviceAccount(secretHash(secret), name);
    return ok(
        {{"id_token", idTokens.issue(TokenClaims::of(account.subject, account.name, ""), settings.idTokenSeconds)},
         {"expires_in", settings.idTokenSeconds}});
  }

  Reply devSocial(Call& c) {
    std::string id = c.body.value("id", std::string()), name = c.body.value("name", std::string());
    std::string email = c.body.value("email", std::string());
    if (id.empty() || !fitName(id, kMaxNameBytes) || (!email.empty() && !fitName(email, kMaxNameBytes)))
      return error(400, "bad request", "an account id and a display name are needed");
    if (!fitName(name, kMaxNameBytes)) return badName();
    return ok({{"access_token", social.issue(TokenClaims::of(id, name, email), 7200)}});
  }

  Reply signIn(Call& c) {
    std::string provider = c.body.value("provider", std::string());
    std::string token = c.body.value("token", std::string());
    TokenCheck check;
    if (provider == "platform")
      check = idCheck.verify(token);
    else if (provider == "social" && settings.devSocial)
      check = social.verify(token);
    else
      return error(400, "bad request", "unknown provider");
    if (!check.valid())
      return error(CloudResult::failure(
          CloudStatus::InvalidCredential,
          "the " + provider + " token is not valid (" + std::string(tokenStatusName(check.status)) + ")"));
    return ok(sessionFor(store.accountFor(provider, check.claims)));
  }

  Reply refresh(Call& c) {
    TokenCheck check = refreshes.verify(c.body.value("refresh", std::string()));
    if (!check.valid())
      return error(CloudResult::failure(
          CloudStatus::InvalidCredential,
          "the refresh credential is not valid (" + std::string(tokenStatusName(check.status)) + ")"));
    return ok(sessionFor(CloudUser{check.claims.subject, check.claims.name, check.claims.email, {}}));
  }

  Reply me(Call& c) { return ok({{"uid", c.user->subject}, {"name", c.user->name}, {"email", c.user->email}}); }

  // ---- the tree ---------------------------------------------------------------

  // The path of a call, or why there is none.
  static Outcome<CloudPath> pathOf(const Json& body, const char* field) {
    auto it = body.find(field);
    if (it == body.end() || !it->is_string())
      return CloudResult::failure(CloudStatus::BadPath, std::string("no \"") + field + "\"");
    return CloudPath::parse(it->get<std::string>());
  }

  // The key a retried write repeats, scoped to its account; empty when none.
  static Outcome<std::string> onceKey(const Call& c) {
    std::string key = c.http.header("Idempotency-Key");
    if (key.empty()) return std::string();
    if (key.size() > kMaxOnceKeyBytes)
      return CloudResult::failure(CloudStatus::BadValue, "the idempotency key is too long");
    return c.user->subject + ":" + key;
  }

  // The path of a call inside the caller's own record (writes and reads alike).
  Outcome<CloudPath> ownPath(const Call& c, const char* doing) {
    auto path = pathOf(c.body, "path");
    if (!path.ok()) return path;
    if (auto allowed = writeAllowed(c.user->subject, path.value); !allowed.ok()) {
      log(std::string("refused: ") + doing + " " + allowed.description + " (account " + c.user->subject + ")");
      if (std::string_view(doing) == "read")
        return CloudResult::failure(CloudStatus::PermissionDenied,
                                    "read of \"" + path.value.text() +
                                        "\" refused: only the signed-in user's own record and the ranking are read");
      return Outcome<CloudPath>(allowed);
    }
    return path;
  }

  Reply set(Call& c) {
    auto path = ownPath(c, "write");
    if (!path.ok()) return error(path);
    auto key = onceKey(c);
    if (!key.ok()) return error(key);
    Json value = c.body.contains("value") ? c.body["value"] : Json();
    if (depthOf(value) > kMaxValueDepth)
      return error(CloudResult::failure(CloudStatus::BadValue, "the value is nested too deeply"));
    auto r = store.set(path.value, value, key.value);
    if (!r.ok()) return error(r);
    ranking.wrote(path.value, value);
    return ok(Json::object());
  }

  Reply add(Call& c) {
    auto path = ownPath(c, "write");
    if (!path.ok()) return error(path);
    auto key = onceKey(c);
    if (!key.ok()) return error(key);
    auto r = store.add(path.value, c.body.contains("amount") ? c.body["amount"] : Json(), key.value);
    if (!r.ok()) return error(r);
    ranking.wrote(path.value, r.value);
    return ok({{"value", r.value}});
  }

  static Json snapshotJson(const Snapshot& s, const std::vector<std::string>& order) {
    return {{"key", s.key()}, {"value", s.value()}, {"order", order}};
  }

  Reply read(Call& c) {
    auto path = ownPath(c, "read");
    if (!path.ok()) return error(path);
    return ok(snapshotJson(store.read(path.value), {}));
  }

  Reply top(Call& c) {
    auto by = pathOf(c.body, "by");
    if (by.ok() && by.value.isRoot())
      by = CloudResult::failure(CloudStatus::BadPath, "a query needs a child to order by");
    if (!by.ok()) return error(by);
    auto n = c.body.value("n", Json());
    if (!n.is_number_unsigned() || n.get<uint64_t>() > kMaxTop)
      return error(CloudResult::failure(CloudStatus::BadValue, "\"n\" must be 0 to " + std::to_string(kMaxTop)));
    const size_t count = n.get<size_t>();
    if (by.value.text() != "punteggio" || count > RankingCache::kKept) {
      Snapshot s = store.top(by.value, count);
      return ok(snapshotJson(s, s.order()));
    }
    if (count != RankingCache::kKept) {
      Snapshot s = ranking.top(count);
      return ok(snapshotJson(s, s.order()));
    }
    // The game's own query: its answer is kept until the kept hundred change.
    const uint64_t version = ranking.version();
    {
      std::lock_guard lock(topMutex);
      if (topVersion == version && !topBody.empty()) return {200, topBody};
    }
    Snapshot s = ranking.top(count);
    Reply reply = ok(snapshotJson(s, s.order()));
    std::lock_guard lock(topMutex);
    topVersion = version;
    topBody = reply.body;
    return reply;
  }

  // ---- the public pages ----------------------------------------------------------

  static constexpr size_t kBest = 100;

  static std::string jsonText(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

  // The search a request asks for, if any.
  std::optional<NameSearch> searchOf(const RequestTarget& target) {
    std::string asked = target.param("nome");
    std::string name = pageText(asked);
    name.erase(0, name.find_first_not_of(" \t"));
    name.erase(name.find_last_not_of(" \t") + 1);
    if (name.empty()) return std::nullopt;
    NameSearch search{name, {}, {}};
    if (asked.size() > kMaxNameBytes * 4 || name.size() > kMaxNameBytes)
      search.problem =
          "Il nome cercato \u00e8 troppo lungo: i nomi hanno al massimo " + std::to_string(kMaxNameBytes) + " byte.";
    else if (pageText(asked) != asked)
      search.problem = "Il nome cercato contiene caratteri non validi.";
    else
      search.found = board.named(name);
    return search;
  }

  Page rankingPage(const RequestTarget& target, bool json) {
    auto search = searchOf(target);
    auto best = board.best(kBest);
    if (json) return {200, kJsonType, jsonText(leaderboardJson(best, search))};
    return {200, kHtmlType, leaderboardHtml(best, search)};
  }

  Page playerPage(const std::string& id) {
    auto player = board.player(id);
    if (!player) return {404, kHtmlType, noticeHtml("Nessun giocatore ha questo indirizzo.")};
    return {200, kHtmlType, playerHtml(*player)};
  }

  // A public page from the cache, under the address's rate limit; JSON pages answer failures in JSON.
  HttpResponse servePage(const HttpRequest& req, bool json, const std::string& cacheKey,
                         const std::function<Page()>& make) {
    Page page;
    auto refusal = [&](int status, const char* text, const char* name) {
      return json ? Page{status, kJsonType, Json{{"error", name}, {"message", text}}.dump()}
                  : Page{status, kHtmlType, noticeHtml(text)};
    };
    if (!limiter.allow("a:" + req.remoteAddress)) {
      page = refusal(429, "Troppe richieste: riprova tra poco.", "rate limited");
    } else {
      try {
        page = pages.get(cacheKey, make);
      } catch (const std::exception& e) {
        log("page " + req.target + ": " + e.what());
        page = refusal(503, "La classifica non \u00e8 disponibile in questo momento: riprova tra poco.", "unavailable");
      }
    }
    HttpResponse res{page.status, page.type, std::move(page.body), {}};
    if (page.status == 200)
      res.headers.emplace_back("Cache-Control",
                               "public, max-age=" + std::to_string(std::max<int64_t>(settings.pageCacheSeconds, 0)));
    if (page.status == 429 || page.status == 503) res.headers.emplace_back("Retry-After", kRetrySeconds);
    res.headers.emplace_back("X-Content-Type-Options", "nosniff");
    return res;
  }

  // ---- plumbing -----------------------------------------------------------------

  enum class Access { Open, SignedIn };

  void route(const char* method, const char* path, Access access, Reply (Impl::*handler)(Call&)) {
    table.push_back({method, path, [this, access, handler](const HttpRequest& req, const RequestTarget&) {
                       return jsonResponse(guarded(req, access, handler));
                     }});
  }

  Reply guarded(const HttpRequest& req, Access access, Reply (Impl::*handler)(Call&)) {
    try {
      Call c{req, Json::object(), std::nullopt};
      if (access == Access::SignedIn) {
        std::string auth = req.header("Authorization");
        if (auth.rfind("Bearer ", 0) != 0)
          return error(CloudResult::failure(CloudStatus::NotSignedIn, "nobody is signed in"));
        TokenCheck check = sessions.verify(std::string_view(auth).substr(7));
        if (!check.valid())
          return error(
              CloudResult::failure(CloudStatus::InvalidCredential,
                                   "the session is not valid (" + std::string(tokenStatusName(check.status)) + ")"));
        c.user = check.claims;
      }
      if (!limiter.allow(c.user ? "u:" + c.user->subject : "a:" + req.remoteAddress))
        return error(429, "rate limited", "too many requests: slow down");
      if (req.method == "POST") {
        c.body = parseCloudJson(req.body);
        if (c.body.is_discarded() || !c.body.is_object())
          return error(400, "bad request", "the body is not a JSON object");
      }
      return (this->*handler)(c);
    } catch (const DatabaseError& e) {
      log(std::string("database (") + std::string(databaseErrorName(e.code)) + "): " + e.what());
      return error(503, cloudStatusName(CloudStatus::StorageFailed), "the database is not available");
    } catch (const std::exception& e) {
      log("failed: " + req.method + " " + req.target + ": " + e.what());
      return error(500, "internal", "the request failed");
    }
  }

  static bool jsonPath(std::string_view path) { return path.rfind("/v1/", 0) == 0 || path == "/classifica.json"; }

  HttpResponse notice(int status, std::string_view path, const char* name, const std::string& message,
                      const char* page) {
    if (jsonPath(path)) return jsonResponse(error(status, name, message));
    HttpResponse res{status, kHtmlType, noticeHtml(page), {}};
    if (status == 429 || status == 503) res.headers.emplace_back("Retry-After", kRetrySeconds);
    return res;
  }

  // What the HTTP layer refused itself: malformed, too large, too many connections.
  HttpResponse refused(int status, std::string_view target) {
    std::string_view path = target.substr(0, target.find('?'));
    if (settings.accessLog) log("refused " + std::string(target) + " " + std::to_string(status));
    switch (status) {
      case 413:
        return notice(413, path, "too large", "the body is over the size limit", "La richiesta \u00e8 troppo grande.");
      case 503:
        return notice(503, path, "unavailable", "too many connections: try again soon",
                      "Troppe connessioni: riprova tra poco.");
      case 500:
        return notice(500, path, "internal", "the request failed", "Qualcosa non ha funzionato.");
      default:
        return notice(status, path, "bad request", "the request is malformed", "La richiesta non \u00e8 valida.");
    }
  }

  HttpResponse dispatch(const HttpRequest& req) {
    auto started = std::chrono::steady_clock::now();
    HttpResponse res = answer(req);
    if (settings.accessLog) {
      auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
      char line[64];
      std::snprintf(line, sizeof line, " %d %.1f ms", res.status, ms);
      auto target = parseTarget(req.target);  // decoded: what the path says, its controls escaped by log()
      log(req.method + " " + (target ? target->path : req.target.substr(0, req.target.find('?'))) + line);
    }
    return res;
  }

  HttpResponse answer(const HttpRequest& req) {
    auto target = parseTarget(req.target);
    if (!target) return refused(400, req.target);
    std::string allowed;
    for (auto& r : table) {
      const bool matches = r.path.back() == '/'
                               ? target->path.size() > r.path.size() && target->path.rfind(r.path, 0) == 0 &&
                                     target->path.find('/', r.path.size()) == std::string::npos
                               : target->path == r.path;
      if (!matches) continue;
      if (r.method == req.method) return r.serve(req, *target);
      if (allowed.find(r.method) == std::string::npos) allowed += (allowed.empty() ? "" : ", ") + r.method;
    }
    if (!allowed.empty()) {
      HttpResponse res = notice(405, target->path, "method not allowed", "this call takes " + allowed,
                                "Questa pagina si apre soltanto con GET.");
      res.headers.emplace_back("Allow", allowed);
      return res;
    }
    return notice(404, target->path, "not found", "no such call", "Questa pagina non esiste.");
  }

  void routes() {
    auto fixed = [](std::string body) {
      return [body](const HttpRequest&, const RequestTarget&) { return HttpResponse{200, kJsonType, body, {}}; };
    };
    table.push_back({"GET", "/v1/health", fixed("{\"ok\":true}")});
    auto& k = idTokens.publicKey();
    table.push_back({"GET", "/v1/keys", fixed(Json{{"ed25519", base64(k.data(), k.size())}}.dump())});
    route("POST", "/v1/devices", Access::Open, &Impl::devices);
    if (settings.devSocial) route("POST", "/v1/dev/social", Access::Open, &Impl::devSocial);
    route("POST", "/v1/sessions", Access::Open, &Impl::signIn);
    route("POST", "/v1/sessions/refresh", Access::Open, &Impl::refresh);
    route("GET", "/v1/me", Access::SignedIn, &Impl::me);
    route("POST", "/v1/set", Access::SignedIn, &Impl::set);
    route("POST", "/v1/add", Access::SignedIn, &Impl::add);
    route("POST", "/v1/read", Access::SignedIn, &Impl::read);
    route("POST", "/v1/top", Access::SignedIn, &Impl::top);
    table.push_back({"GET", "/classifica", [this](const HttpRequest& req, const RequestTarget& t) {
                       return servePage(req, false, "html\n" + t.param("nome"), [&] { return rankingPage(t, false); });
                     }});
    table.push_back({"GET", "/classifica.json", [this](const HttpRequest& req, const RequestTarget& t) {
                       return servePage(req, true, "json\n" + t.param("nome"), [&] { return rankingPage(t, true); });
                     }});
    table.push_back({"GET", "/giocatore/", [this](const HttpRequest& req, const RequestTarget& t) {
                       std::string id = t.path.substr(std::string_view("/giocatore/").size());
                       return servePage(req, false, "player\n" + id, [&] { return playerPage(id); });
                     }});
  }
};

Service::Service(Store& store, Settings settings) : impl_(std::make_unique<Impl>(store, std::move(settings))) {}

Service::~Service() { stop(); }

int Service::bind() { return impl_->http.bind(impl_->settings.listen, impl_->settings.port); }
void Service::run() { impl_->http.run(); }
void Service::stop() { impl_->http.stop(); }
const PublicSigningKey& Service::publicKey() const { return impl_->idTokens.publicKey(); }

}  // namespace cc::server
