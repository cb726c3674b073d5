#pragma once
// What the online service keeps, behind one interface with two backends:
// SQLite in the data folder (the default, one machine) and PostgreSQL (several
// servers on one database). The tree, the accounts, the device accounts, the
// keys applied once, and the service's own secrets all live in the store, so a
// server holds no state of its own and any number of them can share one store.
// Threading: every call may come from any server thread at once; each backend
// keeps a pool of connections. Failures of the database throw DatabaseError.

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/cloud/accounts.h"
#include "platform/cloud/cloud_value.h"
#include "platform/cloud/snapshot.h"
#include "platform/identity/token.h"

namespace cc::server {

// A failure of the service's database (the game's own save store has its
// StoreError; this is another type). The code says what a caller may do.
struct DatabaseError : std::runtime_error {
  enum class Code {
    Unavailable,  // the database cannot be reached or opened
    Busy,         // every connection stayed busy, or a statement ran past the deadline: try again soon
    Failed,       // the database refused the call
  };
  DatabaseError(Code c, const std::string& what) : std::runtime_error(what), code(c) {}
  Code code;
};
inline std::string_view databaseErrorName(DatabaseError::Code code) {
  switch (code) {
    case DatabaseError::Code::Unavailable:
      return "unavailable";
    case DatabaseError::Code::Busy:
      return "busy";
    case DatabaseError::Code::Failed:
      break;
  }
  return "failed";
}

// A device's own account at the service: found by a hash of its secret.
struct DeviceAccount {
  std::string subject;  // the account's id at the service's platform-account provider
  std::string name;
};

class Store {
 public:
  virtual ~Store() = default;

  // The secret called `name`, `bytes` long: made at random once, then the same
  // for every server on this store.
  virtual std::string secret(std::string_view name, size_t bytes) = 0;

  // The account of a verified identity (made on its first sign-in).
  virtual CloudUser accountFor(const std::string& provider, const TokenClaims& identity) = 0;
  // The device account of `secretHash`, made with `name` when there is none.
  virtual DeviceAccount deviceAccount(const std::string& secretHash, const std::string& name) = 0;

  // The tree, with the rules of CloudTree; `onceKey` (may be empty) makes a
  // retried write answer as the first one did and change nothing, and another
  // write under the same key answer KeyReused (cloud_rules.h).
  virtual CloudResult set(const CloudPath& path, const CloudValue& value, std::string_view onceKey) = 0;
  virtual Outcome<CloudValue> add(const CloudPath& path, const CloudValue& amount, std::string_view onceKey) = 0;
  virtual Snapshot read(const CloudPath& path) = 0;
  virtual Snapshot top(const CloudPath& child, size_t n) = 0;

  // The 1-based place of `record` among the records ordered as top() orders
  // them (highest number at `child` first, ties by record key, last first);
  // 0 when the record has no number there.
  virtual int64_t placeOf(const CloudPath& child, const std::string& record) = 0;
  // The records whose text at `child` is exactly `text`, at most `limit` of
  // them in record-key order, as one snapshot in that order.
  virtual Snapshot recordsWithText(const CloudPath& child, const std::string& text, size_t limit) = 0;
};

}  // namespace cc::server
