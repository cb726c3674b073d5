#include "server/service.h"

#include <httplib.h>
#include <sodium.h>
#include <sys/socket.h>

#include <cstdio>
#include <mutex>

#include "platform/cloud/cloud_rules.h"
#include "server/leaderboard.h"
#include "server/page_cache.h"
#include "server/rate_limiter.h"
#include "server/secrets.h"
#include "server/web_pages.h"

namespace cc::server {

namespace {

using Json = nlohmann::json;

constexpr int kListenBacklog = 1024;

// The packaged library listens with a backlog of 5, which overflows under load;
// after binding, listening again on the same socket raises it.
class HttpServer : public httplib::Server {
 public:
  bool raiseBacklog() { return ::listen(svr_sock_, kListenBacklog) == 0; }
};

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

// What a request carries once its body and credential are checked.
struct Call {
  const httplib::Request& http;
  Json body;
  std::optional<TokenClaims> user;  // from a valid session credential
};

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
        social(keyFrom<32>(store.secret("dev-social-hmac", 32)), "social", settings.clock) {}

  Store& store;
  Settings settings;
  RateLimiter limiter;
  PublicKeyTokenSigner idTokens;
  PublicKeyTokenVerifier idCheck;
  TokenSigner sessions, refreshes, social;
  Leaderboard board{store};
  PageCache pages{settings.clock, settings.pageCacheSeconds};
  HttpServer http;
  std::mutex logMutex;

  void log(const std::string& line) {
    if (settings.log) return settings.log(line);
    std::lock_guard lock(logMutex);
    std::fprintf(stderr, "centocubi-server: %s\n", line.c_str());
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

  Reply devices(Call& c) {
    std::string secret = fromHex(c.body.value("secret", std::string()));
    if (secret.size() < 32) return error(400, "bad request", "the device secret must be at least 32 bytes in hex");
    std::string name = c.body.value("name", std::string());
    if (name.empty() || name.size() > kMaxNameBytes)
      return error(400, "bad request", "the display name must have 1 to " + std::to_string(kMaxNameBytes) + " bytes");
    DeviceAccount account = store.deviceAccount(secretHash(secret), name);
    return ok(
        {{"id_token", idTokens.issue(TokenClaims::of(account.subject, account.name, ""), settings.idTokenSeconds)},
         {"expires_in", settings.idTokenSeconds}});
  }

  Reply devSocial(Call& c) {
    std::string id = c.body.value("id", std::string()), name = c.body.value("name", std::string());
    if (id.empty() || name.empty() || name.size() > kMaxNameBytes)
      return error(400, "bad request", "an account id and a display name are needed");
    return ok({{"access_token", social.issue(TokenClaims::of(id, name, c.body.value("email", std::string())), 7200)}});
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
    std::string key = c.http.get_header_value("Idempotency-Key");
    if (key.empty()) return std::string();
    if (key.size() > kMaxOnceKeyBytes)
      return CloudResult::failure(CloudStatus::BadValue, "the idempotency key is too long");
    return c.user->subject + ":" + key;
  }

  Outcome<CloudPath> writablePath(const Call& c) {
    auto path = pathOf(c.body, "path");
    if (!path.ok()) return path;
    if (auto allowed = writeAllowed(c.user->subject, path.value); !allowed.ok()) {
      log("refused: " + allowed.description + " (account " + c.user->subject + ")");
      return Outcome<CloudPath>(allowed);
    }
    return path;
  }

  Reply set(Call& c) {
    auto path = writablePath(c);
    if (!path.ok()) return error(path);
    auto key = onceKey(c);
    if (!key.ok()) return error(key);
    Json value = c.body.contains("value") ? c.body["value"] : Json();
    if (depthOf(value) > kMaxValueDepth)
      return error(CloudResult::failure(CloudStatus::BadValue, "the value is nested too deeply"));
    auto r = store.set(path.value, value, key.value);
    return r.ok() ? ok(Json::object()) : error(r);
  }

  Reply add(Call& c) {
    auto path = writablePath(c);
    if (!path.ok()) return error(path);
    auto key = onceKey(c);
    if (!key.ok()) return error(key);
    auto r = store.add(path.value, c.body.contains("amount") ? c.body["amount"] : Json(), key.value);
    return r.ok() ? ok({{"value", r.value}}) : error(r);
  }

  static Json snapshotJson(const Snapshot& s, const std::vector<std::string>& order) {
    return {{"key", s.key()}, {"value", s.value()}, {"order", order}};
  }

  Reply read(Call& c) {
    auto path = pathOf(c.body, "path");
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
    Snapshot s = store.top(by.value, n.get<size_t>());
    std::vector<std::string> order;
    for (auto& child : s.children()) order.push_back(child.key());
    return ok(snapshotJson(s, order));
  }

  // ---- the public pages ----------------------------------------------------------

  static constexpr size_t kBest = 100;
  static constexpr const char* kHtml = "text/html; charset=utf-8";
  static constexpr const char* kJson = "application/json";

  static std::string jsonText(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

  // The search a request asks for, if any.
  std::optional<NameSearch> searchOf(const httplib::Request& req) {
    std::string name = req.get_param_value("nome");
    name.erase(0, name.find_first_not_of(" \t"));
    name.erase(name.find_last_not_of(" \t") + 1);
    if (name.empty()) return std::nullopt;
    NameSearch search{name, {}, {}};
    if (name.size() > kMaxNameBytes)
      search.problem =
          "Il nome cercato \u00e8 troppo lungo: i nomi hanno al massimo " + std::to_string(kMaxNameBytes) + " byte.";
    else
      search.found = board.named(name);
    return search;
  }

  Page rankingPage(const httplib::Request& req, bool json) {
    auto search = searchOf(req);
    auto best = board.best(kBest);
    if (json) return {200, kJson, jsonText(leaderboardJson(best, search))};
    return {200, kHtml, leaderboardHtml(best, search)};
  }

  Page playerPage(const std::string& id) {
    auto player = board.player(id);
    if (!player) return {404, kHtml, noticeHtml("Nessun giocatore ha questo indirizzo.")};
    return {200, kHtml, playerHtml(*player)};
  }

  // Serves a public page from the cache, under the address's rate limit.
  void servePage(const httplib::Request& req, httplib::Response& res, const std::string& cacheKey,
                 const std::function<Page()>& make) {
    auto started = std::chrono::steady_clock::now();
    Page page;
    if (!limiter.allow("a:" + req.remote_addr)) {
      page = {429, kHtml, noticeHtml("Troppe richieste: riprova tra poco.")};
    } else {
      try {
        page = pages.get(cacheKey, make);
      } catch (const std::exception& e) {
        log(std::string("page ") + req.path + ": " + e.what());
        page = {503, kHtml, noticeHtml("La classifica non \u00e8 disponibile in questo momento: riprova tra poco.")};
      }
    }
    res.status = page.status;
    if (page.status == 200)
      res.set_header("Cache-Control",
                     "public, max-age=" + std::to_string(std::max<int64_t>(settings.pageCacheSeconds, 0)));
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_content(page.body, page.type);
    if (settings.accessLog) {
      auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
      char line[64];
      std::snprintf(line, sizeof line, " %d %.1f ms", page.status, ms);
      log(req.method + " " + req.path + line);
    }
  }

  void pageRoutes() {
    http.Get("/classifica", [this](const httplib::Request& req, httplib::Response& res) {
      servePage(req, res, "html\n" + req.get_param_value("nome"), [&] { return rankingPage(req, false); });
    });
    http.Get("/classifica.json", [this](const httplib::Request& req, httplib::Response& res) {
      servePage(req, res, "json\n" + req.get_param_value("nome"), [&] { return rankingPage(req, true); });
    });
    http.Get(R"(/giocatore/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
      std::string id = req.matches[1];
      servePage(req, res, "player\n" + id, [&] { return playerPage(id); });
    });
  }

  // ---- plumbing -----------------------------------------------------------------

  enum class Access { Open, SignedIn };

  void route(const char* method, const char* pattern, Access access, Reply (Impl::*handler)(Call&)) {
    auto serve = [this, access, handler](const httplib::Request& req, httplib::Response& res) {
      auto started = std::chrono::steady_clock::now();
      Reply reply = guarded(req, access, handler);
      res.status = reply.status;
      res.set_content(reply.body, "application/json");
      if (settings.accessLog) {
        auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        char line[64];
        std::snprintf(line, sizeof line, " %d %.1f ms", reply.status, ms);
        log(req.method + " " + req.path + line);
      }
    };
    if (std::string_view(method) == "GET")
      http.Get(pattern, serve);
    else
      http.Post(pattern, serve);
  }

  Reply guarded(const httplib::Request& req, Access access, Reply (Impl::*handler)(Call&)) {
    try {
      Call c{req, Json::object(), std::nullopt};
      if (access == Access::SignedIn) {
        std::string auth = req.get_header_value("Authorization");
        if (auth.rfind("Bearer ", 0) != 0)
          return error(CloudResult::failure(CloudStatus::NotSignedIn, "nobody is signed in"));
        TokenCheck check = sessions.verify(std::string_view(auth).substr(7));
        if (!check.valid())
          return error(
              CloudResult::failure(CloudStatus::InvalidCredential,
                                   "the session is not valid (" + std::string(tokenStatusName(check.status)) + ")"));
        c.user = check.claims;
      }
      if (!limiter.allow(c.user ? "u:" + c.user->subject : "a:" + req.remote_addr))
        return error(429, "rate limited", "too many requests: slow down");
      if (req.method == "POST") {
        c.body = parseCloudJson(req.body);
        if (c.body.is_discarded() || !c.body.is_object())
          return error(400, "bad request", "the body is not a JSON object");
      }
      return (this->*handler)(c);
    } catch (const StoreError& e) {
      log(std::string("database: ") + e.what());
      return error(CloudResult::failure(CloudStatus::StorageFailed, "the database is not available"));
    } catch (const std::exception& e) {
      log(std::string("failed: ") + req.method + " " + req.path + ": " + e.what());
      return error(500, "internal", "the request failed");
    }
  }

  void routes() {
    http.Get("/v1/health", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("{\"ok\":true}", "application/json");
    });
    http.Get("/v1/keys", [this](const httplib::Request&, httplib::Response& res) {
      auto& k = idTokens.publicKey();
      res.set_content(Json{{"ed25519", base64(k.data(), k.size())}}.dump(), "application/json");
    });
    route("POST", "/v1/devices", Access::Open, &Impl::devices);
    if (settings.devSocial) route("POST", "/v1/dev/social", Access::Open, &Impl::devSocial);
    route("POST", "/v1/sessions", Access::Open, &Impl::signIn);
    route("POST", "/v1/sessions/refresh", Access::Open, &Impl::refresh);
    route("GET", "/v1/me", Access::SignedIn, &Impl::me);
    route("POST", "/v1/set", Access::SignedIn, &Impl::set);
    route("POST", "/v1/add", Access::SignedIn, &Impl::add);
    route("POST", "/v1/read", Access::SignedIn, &Impl::read);
    route("POST", "/v1/top", Access::SignedIn, &Impl::top);
    pageRoutes();
    // Failures the library answers itself (a body over the cap, an unknown path) get a JSON body too.
    http.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
      if (!res.body.empty()) return;
      if (res.status == 404 && req.path.rfind("/v1/", 0) != 0)
        return res.set_content(noticeHtml("Questa pagina non esiste."), kHtml);
      Reply r = res.status == 413   ? error(413, "too large", "the body is over the size limit")
                : res.status == 404 ? error(404, "not found", "no such call")
                                    : error(res.status, "bad request", "the request was refused");
      res.set_content(r.body, "application/json");
    });
  }
};

Service::Service(Store& store, Settings settings) : impl_(std::make_unique<Impl>(store, std::move(settings))) {
  auto& s = impl_->settings;
  auto& http = impl_->http;
  // The library's default shares the port with any other socket that asks
  // (SO_REUSEPORT): a second server on a taken port, or one picked for port 0,
  // would silently split the connections. Only a quick rebind after a stop is wanted.
  http.set_socket_options([](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  http.set_tcp_nodelay(true);
  http.set_payload_max_length(s.maxBody);
  auto secs = std::chrono::duration_cast<std::chrono::seconds>(s.deadline);
  http.set_read_timeout(std::max<time_t>(1, secs.count()), 0);
  http.set_write_timeout(std::max<time_t>(1, secs.count()), 0);
  http.set_keep_alive_timeout(5);
  http.set_keep_alive_max_count(100000);
  size_t threads = std::max<size_t>(s.threads, 2);
  http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  impl_->routes();
}

Service::~Service() { stop(); }

int Service::bind() {
  auto& s = impl_->settings;
  int port = s.port;
  if (port == 0)
    port = impl_->http.bind_to_any_port(s.listen);
  else if (!impl_->http.bind_to_port(s.listen, port))
    port = -1;
  if (port <= 0) throw std::runtime_error("cannot listen on " + s.listen + ":" + std::to_string(s.port));
  impl_->http.raiseBacklog();
  return port;
}

void Service::run() { impl_->http.listen_after_bind(); }
void Service::stop() { impl_->http.stop(); }
const PublicSigningKey& Service::publicKey() const { return impl_->idTokens.publicKey(); }

}  // namespace cc::server
