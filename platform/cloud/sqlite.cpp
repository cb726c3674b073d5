#include "platform/cloud/sqlite.h"

#include <sqlite3.h>
#include <sys/stat.h>

namespace cc::sql {

Statement::~Statement() {
  sqlite3_reset(stmt_);  // its code repeats the last step's, already checked there
  sqlite3_clear_bindings(stmt_);
}

Statement& Statement::bind(int index, int64_t value) {
  if (int rc = sqlite3_bind_int64(stmt_, index, value); rc != SQLITE_OK) db_.fail(rc, "bind");
  return *this;
}

Statement& Statement::bind(int index, double value) {
  if (int rc = sqlite3_bind_double(stmt_, index, value); rc != SQLITE_OK) db_.fail(rc, "bind");
  return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
  if (int rc = sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      rc != SQLITE_OK)
    db_.fail(rc, "bind");
  return *this;
}

Statement& Statement::bindNull(int index) {
  if (int rc = sqlite3_bind_null(stmt_, index); rc != SQLITE_OK) db_.fail(rc, "bind");
  return *this;
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  db_.fail(rc, sqlite3_sql(stmt_));
}

bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
bool Statement::isInteger(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_INTEGER; }
Type Statement::type(int column) const {
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
      return Type::Integer;
    case SQLITE_FLOAT:
      return Type::Real;
    case SQLITE_TEXT:
      return Type::Text;
    case SQLITE_BLOB:
      return Type::Blob;
  }
  return Type::Null;
}
int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }

std::string Statement::text(int column) const {
  auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

std::string_view Statement::view(int column) const {
  auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return p ? std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string_view();
}

void Database::StatementDeleter::operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }

void Database::ConnectionDeleter::operator()(sqlite3* db) const { sqlite3_close(db); }

Database::Database(const std::filesystem::path& file, int busyTimeoutMs) {
  sqlite3* opened = nullptr;
  int rc =
      sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  db_.reset(opened);
  if (rc != SQLITE_OK)
    throw SqlError(rc, "cannot open " + file.string() + ": " + (opened ? sqlite3_errmsg(opened) : sqlite3_errstr(rc)));
  sqlite3_extended_result_codes(db_.get(), 1);
  ::chmod(file.c_str(), 0600);  // the file holds the accounts and the session
  if (rc = sqlite3_busy_timeout(db_.get(), busyTimeoutMs); rc != SQLITE_OK) fail(rc, "busy timeout");
  {
    Statement wal = prepare("PRAGMA journal_mode=WAL");
    if (!wal.step() || wal.text(0) != "wal")
      throw SqlError(SQLITE_ERROR, "the database cannot use write-ahead logging");
  }
  // In WAL mode NORMAL never corrupts and keeps every commit across a crash of
  // the game; only a power cut may drop the last commits.
  exec("PRAGMA synchronous=NORMAL");
}

void Database::exec(const char* sql) {
  char* message = nullptr;
  int rc = sqlite3_exec(db_.get(), sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    std::string what = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    throw SqlError(rc, what);
  }
}

Statement Database::prepare(const char* sql) {
  auto& slot = cache_[sql];
  if (!slot) {
    sqlite3_stmt* s = nullptr;
    if (int rc = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr); rc != SQLITE_OK) {
      cache_.erase(sql);
      fail(rc, sql);
    }
    slot.reset(s);
  }
  return Statement(*this, slot.get());
}

void Database::fail(int code, std::string_view doing) const {
  throw SqlError(code, std::string(doing) + ": " + sqlite3_errmsg(db_.get()));
}

Transaction::Transaction(Database& db, Kind kind) : db_(db) {
  // Prepared once, like every statement: these run on every operation.
  db_.prepare(kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN").run();
}

Transaction::~Transaction() {
  if (open_) sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);  // nothing to report from here
}

void Transaction::commit() {
  db_.prepare("COMMIT").run();
  open_ = false;
}

}  // namespace cc::sql
