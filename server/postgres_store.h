#pragma once
// The online service's store on PostgreSQL (through libpq), for several
// servers on one database: the tree in rows as the embedded cloud keeps it,
// with an index on (rest of path, number, record) that serves the top records
// from its end. An add is one statement on the row's own columns; the adds
// that arrive together go in one pipeline, one transaction committed before
// any of them is answered. Sets serialise on a transaction-scoped advisory
// lock on the record; a key applied once is a primary key, so of two racing
// retries only one commits.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/pool.h"
#include "server/store.h"

namespace cc::server {

class PostgresStore final : public Store {
 public:
  // `url`: a libpq connection string or "postgresql://" URL. Makes the schema when missing.
  PostgresStore(const std::string& url, size_t connections, std::chrono::milliseconds deadline);
  ~PostgresStore() override;

  std::string secret(std::string_view name, size_t bytes) override;
  CloudUser accountFor(const std::string& provider, const TokenClaims& identity) override;
  DeviceAccount deviceAccount(const std::string& secretHash, const std::string& name) override;
  CloudResult set(const CloudPath& path, const CloudValue& value, std::string_view onceKey) override;
  Outcome<CloudValue> add(const CloudPath& path, const CloudValue& amount, std::string_view onceKey) override;
  Snapshot read(const CloudPath& path) override;
  Snapshot top(const CloudPath& child, size_t n) override;
  int64_t placeOf(const CloudPath& child, const std::string& record) override;
  Snapshot recordsWithText(const CloudPath& child, const std::string& text, size_t limit) override;

  class Connection;
  struct BatchedAdd;

 private:
  static constexpr size_t kMaxBatch = 64;
  template <class Fn>
  auto with(Fn fn);
  // Runs `me` in a batch with the adds waiting beside it: at most maxLeaders_
  // batches at once, each on its own connection. Throws DatabaseError.
  void batched(BatchedAdd& me);
  Snapshot records(const char* statement, const std::vector<std::optional<std::string>>& params);
  std::string url_;
  std::chrono::milliseconds deadline_;
  size_t maxLeaders_;
  std::mutex batchMutex_;
  std::vector<BatchedAdd*> batchQueue_;
  size_t leaders_ = 0;
  Pool<Connection> pool_;
};

}  // namespace cc::server
