#include "platform/cloud/http_cloud.h"

#include <sodium.h>

#include <future>

#include "engine/engine.h"
#include "platform/cloud/client_store.h"
#include "platform/cloud/cloud_rules.h"
#include "platform/cloud/http_transport.h"

namespace cc {

namespace {

CloudStatus statusNamed(const std::string& name) {
  for (auto s : {CloudStatus::Cancelled, CloudStatus::NotSignedIn, CloudStatus::PermissionDenied,
                 CloudStatus::InvalidCredential, CloudStatus::NotFound, CloudStatus::BadValue, CloudStatus::BadPath,
                 CloudStatus::KeyReused, CloudStatus::StorageFailed, CloudStatus::Offline})
    if (cloudStatusName(s) == name) return s;
  return CloudStatus::StorageFailed;
}

// What an answer means for the caller: ok, the server's refusal, or (no answer) offline.
CloudResult resultOf(const HttpAnswer& a) {
  if (!a.reached)
    return CloudResult::failure(CloudStatus::Offline, "the online service cannot be reached (" + a.text + ")");
  if (a.status == 200) return {};
  std::string message = a.body.is_object() ? a.body.value("message", "") : "";
  std::string name = a.body.is_object() ? a.body.value("error", "") : "";
  if (a.status == 429 || a.status >= 500)
    return CloudResult::failure(CloudStatus::Offline, "the online service is busy (" + std::to_string(a.status) + ")");
  return CloudResult::failure(statusNamed(name), message.empty() ? "HTTP " + std::to_string(a.status) : message);
}

Snapshot snapshotOf(const CloudValue& body) {
  return Snapshot(body.value("key", ""), body.value("value", CloudValue()),
                  body.value("order", std::vector<std::string>{}));
}

std::string hex(const SigningKey& k) {
  char out[k.size() * 2 + 1];
  sodium_bin2hex(out, sizeof out, k.data(), k.size());
  return out;
}

}  // namespace

std::unique_ptr<HttpCloudService> HttpCloudService::create(Engine& engine, std::string url) {
  return std::make_unique<HttpCloudService>(Options{
      .url = std::move(url),
      .localFile = engine.dataDir() / "cloud-online.sqlite3",
      .deviceSecret = engine.service<InstallationKey>().derive(KeyPurpose::DeviceAccount),
      .poster = engine.dispatcher().poster(),
      .log = &engine.log(),
  });
}

HttpCloudService::HttpCloudService(Options o)
    : options_(std::move(o)), http_(std::make_unique<HttpTransport>(options_.url, options_.deadline)) {
  try {
    store_ = std::make_unique<ClientStore>(options_.localFile);
    if (auto s = store_->session()) {
      user_ = s->user;
      session_ = s->session;
      refresh_ = s->refresh;
    }
    outboxFull_ = store_->pendingCount() > 0;
  } catch (const std::exception& e) {
    openResult_ = CloudResult::failure(CloudStatus::StorageFailed, std::string("cloud outbox: ") + e.what());
    logLine(LogLevel::Error, openResult_.description);
  }
  retry_ = std::jthread([this](std::stop_token stop) { retryLoop(stop); });
}

HttpCloudService::~HttpCloudService() {
  retry_.request_stop();
  retryWake_.notify_all();
}

void HttpCloudService::retryLoop(std::stop_token stop) {
  std::unique_lock lock(retryMutex_);
  while (!stop.stop_requested()) {
    retryWake_.wait_for(lock, stop, options_.retryEvery, [] { return false; });
    if (!stop.stop_requested() && outboxFull_) queue_.push([this] { flush(); });
  }
}

void HttpCloudService::logLine(LogLevel level, std::string text) {
  if (options_.log)
    options_.poster.post([log = options_.log, level, text = std::move(text)] { log->write(level, text); });
}

template <class R, class Work>
void HttpCloudService::enqueue(Work work, std::function<void(const R&)> done) {
  queue_.push([this, work = std::move(work), done = std::move(done)]() mutable {
    R result = [&]() -> R {
      if (!openResult_.ok()) return R(openResult_);
      try {
        return work();
      } catch (const std::exception& e) {
        std::string what = std::string("cloud: ") + e.what();
        logLine(LogLevel::Error, what);
        return R(CloudResult::failure(CloudStatus::StorageFailed, what));
      }
    }();
    if (done) options_.poster.post([done = std::move(done), result = std::move(result)] { done(result); });
  });
}

void HttpCloudService::deliver(std::function<void()> fn) {
  queue_.push([this, fn = std::move(fn)]() mutable { options_.poster.post(std::move(fn)); });
}

std::optional<CloudUser> HttpCloudService::currentUser() const {
  std::lock_guard lock(userMutex_);
  return user_;
}

void HttpCloudService::signIn(Credential credential, SignInDone done) {
  enqueue<Outcome<CloudUser>>(
      [this, credential = std::move(credential)]() -> Outcome<CloudUser> {
        bool social = credential.provider == Credential::Provider::SocialNetwork;
        HttpAnswer a =
            http_->post("/v1/sessions", {{"provider", social ? "social" : "platform"}, {"token", credential.token}});
        if (auto r = resultOf(a); !r.ok()) {
          logLine(LogLevel::Warning, "cloud: sign-in refused: " + r.description);
          return r;
        }
        auto& u = a.body["user"];
        ClientSession s{{u.value("uid", ""), u.value("name", ""), u.value("email", ""), u.value("provider", "")},
                        a.body.value("session", ""),
                        a.body.value("refresh", "")};
        store_->saveSession(s);
        session_ = s.session;
        refresh_ = s.refresh;
        std::lock_guard lock(userMutex_);
        user_ = s.user;
        return s.user;
      },
      std::move(done));
}

void HttpCloudService::signOut() {
  {
    std::lock_guard lock(userMutex_);
    user_.reset();
  }
  enqueue<CloudResult>(
      [this]() -> CloudResult {
        flush();  // what this account still owes goes out while its session can send it
        {
          std::lock_guard lock(userMutex_);
          user_.reset();
        }
        session_.clear();
        refresh_.clear();
        store_->clearSession();
        return {};
      },
      {});
}

bool HttpCloudService::renewSession() {
  if (refresh_.empty()) return false;
  HttpAnswer a = http_->post("/v1/sessions/refresh", {{"refresh", refresh_}});
  if (!a.reached || a.status != 200) return false;
  session_ = a.body.value("session", "");
  refresh_ = a.body.value("refresh", "");
  if (auto user = currentUser()) store_->saveSession({*user, session_, refresh_});
  return true;
}

HttpAnswer HttpCloudService::signedInPost(const std::string& path, const CloudValue& body, const std::string& onceKey) {
  auto attempt = [&] {
    std::vector<std::string> headers{"Authorization: Bearer " + session_};
    if (!onceKey.empty()) headers.push_back("Idempotency-Key: " + onceKey);
    return http_->post(path, body, headers);
  };
  HttpAnswer a = attempt();
  bool expired =
      a.reached && a.status == 401 && a.body.is_object() && a.body.value("error", "") == "invalid credential";
  if (expired && renewSession()) a = attempt();
  return a;
}

Outcome<CloudValue> HttpCloudService::send(const PendingWrite& w) {
  HttpAnswer a = w.kind == "set" ? signedInPost("/v1/set", {{"path", w.path}, {"value", w.value}}, w.key)
                                 : signedInPost("/v1/add", {{"path", w.path}, {"amount", w.value}}, w.key);
  if (auto r = resultOf(a); !r.ok()) return r;
  return a.body.value("value", CloudValue());
}

void HttpCloudService::flush() {
  if (!openResult_.ok()) return;
  while (auto w = store_->oldest()) {
    if (session_.empty()) break;  // sent once its account signs in again
    Outcome<CloudValue> r = send(*w);
    if (r.status == CloudStatus::Offline) break;  // kept, with its key, for the next try
    store_->remove(w->seq);
    if (!r.ok()) logLine(LogLevel::Warning, "cloud: the server refused a kept write: " + r.description);
    if (auto it = waiting_.find(w->seq); it != waiting_.end()) {
      if (it->second) options_.poster.post([done = std::move(it->second), r] { done(r); });
      waiting_.erase(it);
    }
  }
  outboxFull_ = store_->pendingCount() > 0;
}

void HttpCloudService::queueWrite(const std::string& kind, const CloudPath& path, CloudValue value, CloudAddDone done) {
  queue_.push([this, kind, path, value = std::move(value), done = std::move(done)]() mutable {
    auto finish = [&](Outcome<CloudValue> r) {
      if (!r.ok()) logLine(LogLevel::Warning, "cloud: " + r.description);
      if (done) options_.poster.post([done = std::move(done), r = std::move(r)] { done(r); });
    };
    if (!openResult_.ok()) return finish(Outcome<CloudValue>(openResult_));
    auto user = currentUser();
    if (auto r = writeAllowed(user ? std::optional<std::string>(user->userId) : std::nullopt, path); !r.ok())
      return finish(Outcome<CloudValue>(r));
    if (kind == "set") {
      if (auto problem = cloudSetProblem(path, value); !problem.ok()) return finish(Outcome<CloudValue>(problem));
    } else if (auto p = addAmountProblem(value); !p.empty()) {
      return finish(Outcome<CloudValue>(CloudResult::failure(CloudStatus::BadValue, p)));
    }
    try {
      int64_t seq = store_->enqueue(kind, path.text(), value);
      waiting_[seq] = std::move(done);
      flush();
      if (auto it = waiting_.find(seq); it != waiting_.end()) {  // still kept: offline
        done = std::move(it->second);
        waiting_.erase(it);
        finish(Outcome<CloudValue>(
            CloudResult::failure(CloudStatus::Offline,
                                 "the online service cannot be reached: the update is kept and sent when it is back")));
      }
    } catch (const std::exception& e) {
      finish(Outcome<CloudValue>(
          CloudResult::failure(CloudStatus::StorageFailed, std::string("cloud outbox: ") + e.what())));
    }
  });
}

void HttpCloudService::set(const CloudPath& path, CloudValue value, CloudDone done) {
  queueWrite("set", path, std::move(value),
             done ? CloudAddDone([done](const Outcome<CloudValue>& r) { done(r); }) : CloudAddDone());
}

void HttpCloudService::add(const CloudPath& path, CloudValue amount, CloudAddDone done) {
  queueWrite("add", path, std::move(amount), std::move(done));
}

Outcome<Snapshot> HttpCloudService::ask(const std::string& question, const std::string& path, const CloudValue& body) {
  flush();  // a read sees this device's own writes first
  HttpAnswer a = outboxFull_ ? HttpAnswer{} : signedInPost(path, body, {});
  if (outboxFull_) a.text = "writes are still waiting";
  CloudResult r = resultOf(a);
  if (r.ok()) {
    Snapshot s = snapshotOf(a.body);
    store_->keepAnswer(question, s);
    return s;
  }
  if (r.status == CloudStatus::Offline)
    if (auto last = store_->lastAnswer(question)) return last->notCurrent();
  return r;
}

void HttpCloudService::read(const CloudPath& path, CloudReadDone done) {
  enqueue<Outcome<Snapshot>>(
      [this, path]() {
        return ask("read:" + path.text(), "/v1/read", {{"path", path.text()}});
      },
      std::move(done));
}

void HttpCloudService::read(const CloudQuery& query, CloudReadDone done) {
  enqueue<Outcome<Snapshot>>(
      [this, query]() {
        return ask("top:" + query.orderBy.text() + ":" + std::to_string(query.keepLast), "/v1/top",
                   {{"by", query.orderBy.text()}, {"n", query.keepLast}});
      },
      std::move(done));
}

void HttpCloudService::deviceIdToken(std::string displayName, std::function<void(const Outcome<std::string>&)> done) {
  enqueue<Outcome<std::string>>(
      [this, name = std::move(displayName)]() -> Outcome<std::string> {
        HttpAnswer a = http_->post("/v1/devices", {{"secret", hex(options_.deviceSecret)}, {"name", name}});
        if (auto r = resultOf(a); !r.ok()) return r;
        return a.body.value("id_token", "");
      },
      std::move(done));
}

size_t HttpCloudService::pendingWrites() {
  std::promise<size_t> count;
  queue_.push([&] { count.set_value(openResult_.ok() ? store_->pendingCount() : 0); });
  return count.get_future().get();
}

void HttpCloudService::retryNow() {
  queue_.push([this] { flush(); });
}

}  // namespace cc
