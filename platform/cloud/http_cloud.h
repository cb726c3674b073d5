#pragma once
// The networked cloud: the same CloudService, served by centocubi-server over
// HTTP (libcurl) instead of a file on the device, so every player shares one
// ranking. Offline first: a write goes into a durable outbox on the device
// (SQLite) with an idempotency key before it is sent, and is sent again, with
// the same key, until the server acknowledges it; the server applies each key
// once, so a write whose acknowledgement was lost never counts twice. While
// the server cannot be reached a write ends Offline (kept, sent later) and a
// read answers with the last answer it had, marked as not current.
// The session credential expires and is renewed with the refresh credential
// on the way; both live in the device file, never in the log.
// Threading: as CloudService. One worker thread does every call in order; a
// timer retries the outbox while it is not empty.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/dispatcher.h"
#include "engine/log.h"
#include "platform/cloud/cloud.h"
#include "platform/cloud/work_queue.h"
#include "platform/identity/installation_key.h"

namespace cc {

class ClientStore;
class HttpTransport;
struct HttpAnswer;
struct PendingWrite;

class HttpCloudService final : public CloudService {
 public:
  struct Options {
    std::string url;                  // e.g. "http://127.0.0.1:8080"
    std::filesystem::path localFile;  // the device's outbox, session and last answers
    SigningKey deviceSecret{};        // shown to the server for this device's own account
    Poster poster;                    // where completions and log lines go
    Log* log = nullptr;
    std::chrono::milliseconds deadline{5000};
    std::chrono::milliseconds retryEvery{2000};
  };

  // The engine's networked cloud at `url`, its files in the data folder.
  static std::unique_ptr<HttpCloudService> create(Engine& engine, std::string url);

  explicit HttpCloudService(Options options);
  ~HttpCloudService() override;

  std::optional<CloudUser> currentUser() const override;
  void signIn(Credential credential, SignInDone done) override;
  void signOut() override;

  void set(const CloudPath& path, CloudValue value, CloudDone done) override;
  void add(const CloudPath& path, CloudValue amount, CloudAddDone done) override;
  void read(const CloudPath& path, CloudReadDone done) override;
  void read(const CloudQuery& query, CloudReadDone done) override;
  void waitUntilIdle() override { queue_.waitUntilIdle(); }

  // The service as this device's platform-account provider: an ID token for
  // the device's own account, made on the first call with `displayName`.
  void deviceIdToken(std::string displayName, std::function<void(const Outcome<std::string>&)> done);
  // Writes kept on the device and not yet acknowledged (blocks for the worker).
  size_t pendingWrites();
  // Sends the outbox now instead of at the next retry.
  void retryNow();

 protected:
  void deliver(std::function<void()> fn) override;

 private:
  template <class R, class Work>
  void enqueue(Work work, std::function<void(const R&)> done);
  void queueWrite(const std::string& kind, const CloudPath& path, CloudValue value, CloudAddDone done);
  void flush();                                         // worker thread
  Outcome<CloudValue> send(const PendingWrite& write);  // worker thread
  HttpAnswer signedInPost(const std::string& path, const CloudValue& body, const std::string& onceKey);
  bool renewSession();
  Outcome<Snapshot> ask(const std::string& question, const std::string& path, const CloudValue& body);
  void logLine(LogLevel level, std::string text);
  void retryLoop(std::stop_token stop);

  Options options_;
  std::unique_ptr<HttpTransport> http_;
  std::unique_ptr<ClientStore> store_;
  CloudResult openResult_;
  mutable std::mutex userMutex_;
  std::optional<CloudUser> user_;
  std::string session_, refresh_;            // worker thread
  std::map<int64_t, CloudAddDone> waiting_;  // worker thread: completions of this run's writes
  std::atomic<bool> outboxFull_{false};
  std::mutex retryMutex_;
  std::condition_variable_any retryWake_;
  WorkQueue queue_;
  std::jthread retry_;  // last: stops first
};

}  // namespace cc
