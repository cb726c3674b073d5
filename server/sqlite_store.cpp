#include "server/sqlite_store.h"

#include <sodium.h>
#include <sqlite3.h>

#include "platform/cloud/cloud_tree.h"
#include "platform/cloud/sqlite.h"
#include "server/secrets.h"

namespace cc::server {

struct SqliteStore::Connection {
  Connection(const std::filesystem::path& file, int busyMs) : db(file, busyMs), tree(db), accounts(db) {
    db.exec(
        "PRAGMA synchronous=FULL;"
        "CREATE INDEX IF NOT EXISTS tree_by_text ON tree(rest, txt) WHERE txt IS NOT NULL;"  // players by name
        "CREATE TABLE IF NOT EXISTS secrets(name TEXT PRIMARY KEY, value TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS devices(hash TEXT PRIMARY KEY, subject TEXT NOT NULL UNIQUE, name TEXT NOT NULL);");
  }
  sql::Database db;
  CloudTree tree;
  AccountStore accounts;
};

SqliteStore::SqliteStore(const std::filesystem::path& dataDir, size_t connections, std::chrono::milliseconds deadline)
    : pool_(deadline) {
  std::filesystem::create_directories(dataDir);
  if (sodium_init() < 0) throw DatabaseError(DatabaseError::Code::Unavailable, "the crypto library cannot start");
  try {
    for (size_t i = 0; i < std::max<size_t>(connections, 1); i++)
      pool_.add(std::make_unique<Connection>(dataDir / "service.sqlite3", static_cast<int>(deadline.count())));
  } catch (const sql::SqlError& e) {
    throw DatabaseError(DatabaseError::Code::Unavailable, std::string("service database: ") + e.what());
  }
}

SqliteStore::~SqliteStore() = default;

template <class Fn>
auto SqliteStore::with(Fn fn) {
  auto c = pool_.borrow();
  try {
    return fn(*c);
  } catch (const sql::SqlError& e) {
    const bool busy = (e.code & 0xff) == SQLITE_BUSY || (e.code & 0xff) == SQLITE_LOCKED;
    throw DatabaseError(busy ? DatabaseError::Code::Busy : DatabaseError::Code::Failed,
                        std::string("service database: ") + e.what());
  }
}

std::string SqliteStore::secret(std::string_view name, size_t bytes) {
  return with([&](Connection& c) {
    sql::Transaction t(c.db, sql::Transaction::Kind::Write);
    std::string hex;
    {
      auto s = c.db.prepare("SELECT value FROM secrets WHERE name = ?1");
      if (s.bind(1, name).step()) hex = s.text(0);
    }
    std::string value = fromHex(hex);
    if (value.size() != bytes) {
      value = randomBytes(bytes);
      c.db.prepare("INSERT OR REPLACE INTO secrets(name, value) VALUES (?1, ?2)")
          .bind(1, name)
          .bind(2, toHex(value))
          .run();
    }
    t.commit();
    return value;
  });
}

CloudUser SqliteStore::accountFor(const std::string& provider, const TokenClaims& identity) {
  return with([&](Connection& c) { return c.accounts.accountFor(provider, identity); });
}

DeviceAccount SqliteStore::deviceAccount(const std::string& secretHash, const std::string& name) {
  return with([&](Connection& c) {
    sql::Transaction t(c.db, sql::Transaction::Kind::Write);
    DeviceAccount out;
    {
      auto s = c.db.prepare("SELECT subject, name FROM devices WHERE hash = ?1");
      if (s.bind(1, secretHash).step()) out = {s.text(0), s.text(1)};
    }
    if (out.subject.empty()) {
      out = {randomId(), name};
      c.db.prepare("INSERT INTO devices(hash, subject, name) VALUES (?1, ?2, ?3)")
          .bind(1, secretHash)
          .bind(2, out.subject)
          .bind(3, name)
          .run();
    }
    t.commit();
    return out;
  });
}

CloudResult SqliteStore::set(const CloudPath& path, const CloudValue& value, std::string_view onceKey) {
  return with([&](Connection& c) { return c.tree.set(path, value, onceKey); });
}

Outcome<CloudValue> SqliteStore::add(const CloudPath& path, const CloudValue& amount, std::string_view onceKey) {
  return with([&](Connection& c) { return c.tree.add(path, amount, onceKey); });
}

Snapshot SqliteStore::read(const CloudPath& path) {
  return with([&](Connection& c) { return c.tree.read(path); });
}

Snapshot SqliteStore::top(const CloudPath& child, size_t n) {
  return with([&](Connection& c) { return c.tree.topByChild(child, n); });
}

int64_t SqliteStore::placeOf(const CloudPath& child, const std::string& record) {
  return with([&](Connection& c) { return c.tree.placeByChild(child, record); });
}

Snapshot SqliteStore::recordsWithText(const CloudPath& child, const std::string& text, size_t limit) {
  return with([&](Connection& c) { return c.tree.recordsWithText(child, text, limit); });
}

}  // namespace cc::server
