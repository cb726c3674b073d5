#include "platform/cloud/sqlite_cloud.h"

#include "platform/cloud/accounts.h"
#include "platform/cloud/cloud_rules.h"
#include "platform/cloud/cloud_tree.h"
#include "platform/cloud/sqlite.h"

namespace cc {

SqliteCloudService::SqliteCloudService(Options o)
    : poster_(std::move(o.poster)),
      log_(o.log),
      socialTokens_(o.key.derive(KeyPurpose::SocialNetworkToken), "social", o.clock),
      platformTokens_(o.key.derive(KeyPurpose::PlatformAccountToken), "platform", o.clock),
      sessionTokens_(o.key.derive(KeyPurpose::Session), "session", o.clock) {
  // Opened on the worker, first of all its jobs: a database another process
  // holds locked would otherwise stop the game's first frame for the busy timeout.
  queue_.push([this, file = o.file, busyTimeoutMs = o.busyTimeoutMs] { open(file, busyTimeoutMs); });
}

void SqliteCloudService::open(const std::filesystem::path& file, int busyTimeoutMs) {
  CloudResult result;
  try {
    db_ = std::make_unique<sql::Database>(file, busyTimeoutMs);
    tree_ = std::make_unique<CloudTree>(*db_);
    accounts_ = std::make_unique<AccountStore>(*db_);
    loadSession();
  } catch (const std::exception& e) {
    result = CloudResult::failure(CloudStatus::StorageFailed, std::string("cloud database: ") + e.what());
    logLine(LogLevel::Error, result.description + "; the cloud is unavailable");
  }
  std::lock_guard lock(userMutex_);
  openResult_ = std::move(result);
}

CloudResult SqliteCloudService::openResult() const {
  std::lock_guard lock(userMutex_);
  return openResult_;
}

SqliteCloudService::~SqliteCloudService() = default;

void SqliteCloudService::logLine(LogLevel level, std::string text) {
  if (log_) poster_.post([log = log_, level, text = std::move(text)] { log->write(level, text); });
}

void SqliteCloudService::loadSession() {
  auto token = accounts_->sessionToken();
  if (!token) return;
  auto check = sessionTokens_.verify(*token);
  if (!check.valid()) {
    logLine(LogLevel::Warning, std::string("cloud: the saved sign-in is no longer valid (") +
                                   std::string(tokenStatusName(check.status)) + "); signed out");
    return;
  }
  std::lock_guard lock(userMutex_);
  user_ = accounts_->findAccount(check.claims.subject);
}

template <class R, class Work>
R SqliteCloudService::guarded(Work& work) {
  if (!openResult_.ok()) return R(openResult_);
  try {
    return work();
  } catch (const std::exception& e) {
    std::string what = std::string("cloud: ") + e.what();
    logLine(LogLevel::Error, what);
    return R(CloudResult::failure(CloudStatus::StorageFailed, what));
  }
}

template <class R, class Work>
void SqliteCloudService::enqueue(Work work, std::function<void(const R&)> done) {
  queue_.push([this, work = std::move(work), done = std::move(done)]() mutable {
    R result = guarded<R>(work);
    if (done) poster_.post([done = std::move(done), result = std::move(result)] { done(result); });
  });
}

void SqliteCloudService::deliver(std::function<void()> fn) {
  queue_.push([this, fn = std::move(fn)]() mutable { poster_.post(std::move(fn)); });
}

std::optional<CloudUser> SqliteCloudService::currentUser() const {
  std::lock_guard lock(userMutex_);
  return user_;
}

void SqliteCloudService::signIn(Credential credential, SignInDone done) {
  enqueue<Outcome<CloudUser>>(
      [this, credential = std::move(credential)]() -> Outcome<CloudUser> {
        bool social = credential.provider == Credential::Provider::SocialNetwork;
        const char* what = social ? "social-network access token" : "platform-account ID token";
        auto check = (social ? socialTokens_ : platformTokens_).verify(credential.token);
        if (!check.valid()) {
          std::string why =
              std::string("the ") + what + " is not valid (" + std::string(tokenStatusName(check.status)) + ")";
          logLine(LogLevel::Warning, "cloud: sign-in refused: " + why);
          return CloudResult::failure(CloudStatus::InvalidCredential, why);
        }
        CloudUser user = accounts_->accountFor(social ? "social" : "platform", check.claims);
        accounts_->saveSession(
            sessionTokens_.issue(TokenClaims::of(user.userId, user.displayName, user.email), kSessionLifetime));
        std::lock_guard lock(userMutex_);
        user_ = user;
        return user;
      },
      std::move(done));
}

void SqliteCloudService::signOut() {
  {
    std::lock_guard lock(userMutex_);
    user_.reset();
  }
  // Also after a sign-in still queued ahead of this.
  enqueue<CloudResult>(
      [this]() -> CloudResult {
        {
          std::lock_guard lock(userMutex_);
          user_.reset();
        }
        accounts_->clearSession();
        return {};
      },
      {});
}

CloudResult SqliteCloudService::checkWrite(const CloudPath& path) {
  std::optional<CloudUser> user = currentUser();
  CloudResult r = writeAllowed(user ? std::optional<std::string>(user->userId) : std::nullopt, path);
  if (!r.ok()) logLine(LogLevel::Warning, "cloud: " + r.description);
  return r;
}

void SqliteCloudService::set(const CloudPath& path, CloudValue value, CloudDone done) {
  enqueue<CloudResult>(
      [this, path, value = std::move(value)]() -> CloudResult {
        if (auto r = checkWrite(path); !r.ok()) return r;
        return tree_->set(path, value);
      },
      std::move(done));
}

void SqliteCloudService::add(const CloudPath& path, CloudValue amount, CloudAddDone done) {
  enqueue<Outcome<CloudValue>>(
      [this, path, amount = std::move(amount)]() -> Outcome<CloudValue> {
        if (auto r = checkWrite(path); !r.ok()) return r;
        return tree_->add(path, amount);
      },
      std::move(done));
}

void SqliteCloudService::read(const CloudPath& path, CloudReadDone done) {
  enqueue<Outcome<Snapshot>>([this, path]() -> Outcome<Snapshot> { return tree_->read(path); }, std::move(done));
}

void SqliteCloudService::read(const CloudQuery& query, CloudReadDone done) {
  enqueue<Outcome<Snapshot>>(
      [this, query]() -> Outcome<Snapshot> { return tree_->topByChild(query.orderBy, query.keepLast); },
      std::move(done));
}

}  // namespace cc
