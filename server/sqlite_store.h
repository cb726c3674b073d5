#pragma once
// The online service's default store: one SQLite file in the data folder
// (WAL, synchronous=FULL, so an acknowledged write survives a power cut), the
// tree kept exactly as the embedded cloud keeps it.

#include <filesystem>
#include <memory>

#include "server/pool.h"
#include "server/store.h"

namespace cc::server {

class SqliteStore final : public Store {
 public:
  // Opens (or makes) "service.sqlite3" in `dataDir` with `connections` connections.
  SqliteStore(const std::filesystem::path& dataDir, size_t connections, std::chrono::milliseconds deadline);
  ~SqliteStore() override;

  std::string secret(std::string_view name, size_t bytes) override;
  CloudUser accountFor(const std::string& provider, const TokenClaims& identity) override;
  DeviceAccount deviceAccount(const std::string& secretHash, const std::string& name) override;
  CloudResult set(const CloudPath& path, const CloudValue& value, std::string_view onceKey) override;
  Outcome<CloudValue> add(const CloudPath& path, const CloudValue& amount, std::string_view onceKey) override;
  Snapshot read(const CloudPath& path) override;
  Snapshot top(const CloudPath& child, size_t n) override;
  int64_t placeOf(const CloudPath& child, const std::string& record) override;
  Snapshot recordsWithText(const CloudPath& child, const std::string& text, size_t limit) override;

  struct Connection;

 private:
  template <class Fn>
  auto with(Fn fn);
  Pool<Connection> pool_;
};

}  // namespace cc::server
