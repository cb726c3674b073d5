#pragma once
// The embedded cloud service: the tree, the accounts and the device's session
// in one SQLite file, every operation run in order on the service's own worker
// thread with its own connection. Several services (several processes) may
// share one file: writes are IMMEDIATE transactions behind a busy timeout, and
// an add reads and writes in one transaction, so concurrent adds never lose
// an update.
// Threading: as CloudService. The file is opened on the worker, before any
// operation, so making the service never waits on the disk or on another
// process's lock; until it is open nobody is signed in, and when opening fails
// every operation ends StorageFailed with the reason (and an error is logged).

#include <filesystem>
#include <memory>
#include <mutex>

#include "engine/dispatcher.h"
#include "engine/log.h"
#include "platform/cloud/cloud.h"
#include "platform/cloud/work_queue.h"
#include "platform/identity/installation_key.h"
#include "platform/identity/token.h"

namespace cc {

namespace sql {
class Database;
}
class CloudTree;
class AccountStore;

class SqliteCloudService final : public CloudService {
 public:
  static constexpr int64_t kSessionLifetime = 365 * 24 * 3600;
  static constexpr int kBusyTimeoutMs = 10000;

  struct Options {
    std::filesystem::path file;
    const InstallationKey& key;
    Poster poster;       // where completions and log lines go
    Log* log = nullptr;  // main-thread log (null: lines are dropped)
    WallClock clock = systemWallClock();
    int busyTimeoutMs = kBusyTimeoutMs;
  };

  explicit SqliteCloudService(Options options);
  ~SqliteCloudService() override;

  std::optional<CloudUser> currentUser() const override;
  void signIn(Credential credential, SignInDone done) override;
  void signOut() override;

  void set(const CloudPath& path, CloudValue value, CloudDone done) override;
  void add(const CloudPath& path, CloudValue amount, CloudAddDone done) override;
  void read(const CloudPath& path, CloudReadDone done) override;
  void read(const CloudQuery& query, CloudReadDone done) override;
  void waitUntilIdle() override { queue_.waitUntilIdle(); }

  // Why the database could not be opened (ok when it was, or before the worker tried).
  CloudResult openResult() const;

 protected:
  void deliver(std::function<void()> fn) override;

 private:
  template <class R, class Work>
  void enqueue(Work work, std::function<void(const R&)> done);
  template <class R, class Work>
  R guarded(Work& work);
  CloudResult checkWrite(const CloudPath& path);                    // worker thread
  void open(const std::filesystem::path& file, int busyTimeoutMs);  // worker thread
  void loadSession();
  void logLine(LogLevel level, std::string text);

  Poster poster_;
  Log* log_;
  TokenSigner socialTokens_, platformTokens_, sessionTokens_;
  std::unique_ptr<sql::Database> db_;
  std::unique_ptr<CloudTree> tree_;
  std::unique_ptr<AccountStore> accounts_;
  mutable std::mutex userMutex_;  // guards user_ and openResult_
  CloudResult openResult_;
  std::optional<CloudUser> user_;
  WorkQueue queue_;  // last: its thread stops (after running what is queued) before the rest goes
};

}  // namespace cc
