#pragma once
// A thin, checked layer over SQLite for the cloud's embedded database: an
// owned connection (WAL, busy timeout, owner-only file), cached prepared
// statements that reset themselves, and transactions that roll back unless
// committed. Every call's result is checked; a failure throws SqlError, which
// the service turns into a failed result at its boundary.
// Internal to platform/cloud. A Database is used by one thread at a time.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace cc::sql {

struct SqlError : std::runtime_error {
  SqlError(int sqliteCode, const std::string& what) : std::runtime_error(what), code(sqliteCode) {}
  int code;
};

class Database;

// The storage class of a column's value.
enum class Type { Integer, Real, Text, Blob, Null };

// A borrowed prepared statement; reset and unbound when it goes out of scope.
class Statement {
 public:
  Statement(Database& db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  ~Statement();
  Statement(const Statement&) = delete;  // one borrower at a time
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int index, int64_t value);
  Statement& bind(int index, double value);
  Statement& bind(int index, std::string_view value);
  Statement& bindNull(int index);
  // Steps once: true when a row is ready, false when done.
  bool step();
  void run() {
    while (step()) {
    }
  }

  bool isNull(int column) const;
  bool isInteger(int column) const;
  Type type(int column) const;
  int64_t integer(int column) const;
  double real(int column) const;
  std::string text(int column) const;
  // The column's text without a copy: valid until the next step or reset.
  std::string_view view(int column) const;

 private:
  Database& db_;
  sqlite3_stmt* stmt_;
};

class Database {
 public:
  // Opens (creating when missing) with WAL, a busy timeout and owner-only permissions.
  Database(const std::filesystem::path& file, int busyTimeoutMs);
  Database(const Database&) = delete;  // owns the connection
  Database& operator=(const Database&) = delete;

  // Fixed SQL text only (schema, pragmas): values always go through bind().
  void exec(const char* sql);
  // The statement for `sql`, prepared once per connection.
  Statement prepare(const char* sql);
  [[noreturn]] void fail(int code, std::string_view doing) const;
  sqlite3* handle() const { return db_.get(); }

 private:
  struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const;
  };
  struct ConnectionDeleter {
    void operator()(sqlite3* db) const;
  };
  // Members, not a destructor, close things: a constructor that throws half-way
  // still finalises the statements, then closes the connection.
  std::unique_ptr<sqlite3, ConnectionDeleter> db_;
  std::unordered_map<const char*, std::unique_ptr<sqlite3_stmt, StatementDeleter>> cache_;
};

// BEGIN IMMEDIATE (writes: takes the write lock up front, so the busy timeout
// applies there and no read lock ever has to be upgraded) or BEGIN (reads).
class Transaction {
 public:
  enum class Kind { Read, Write };
  Transaction(Database& db, Kind kind);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  Database& db_;
  bool open_ = true;
};

}  // namespace cc::sql
