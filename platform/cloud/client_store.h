#pragma once
// What the networked cloud keeps on the device, in one SQLite file: the
// signed-in session (so the user survives restarts), the outbox of writes not
// yet acknowledged by the server, each with the idempotency key it is sent
// with every time, and the last answer of each read (shown, marked as not
// current, while the server cannot be reached).
// Internal to platform/cloud: used on the service's worker thread only.
// Errors throw sql::SqlError.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/cloud/accounts.h"
#include "platform/cloud/snapshot.h"
#include "platform/cloud/sqlite.h"

namespace cc {

struct ClientSession {
  CloudUser user;
  std::string session;  // the service's session credential (secret)
  std::string refresh;  // renews the session (secret)
};

struct PendingWrite {
  int64_t seq = 0;
  std::string kind;  // "set" or "add"
  std::string path;
  CloudValue value;  // the value set, or the amount added
  std::string key;   // the idempotency key
};

class ClientStore {
 public:
  explicit ClientStore(const std::filesystem::path& file);

  std::optional<ClientSession> session();
  void saveSession(const ClientSession& s);
  void clearSession();

  // Appends a write with a fresh random key; returns its sequence number.
  int64_t enqueue(const std::string& kind, const std::string& path, const CloudValue& value);
  std::optional<PendingWrite> oldest();
  void remove(int64_t seq);
  size_t pendingCount();

  void keepAnswer(const std::string& question, const Snapshot& answer);
  std::optional<Snapshot> lastAnswer(const std::string& question);

 private:
  sql::Database db_;
};

}  // namespace cc
