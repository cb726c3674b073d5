#include "server/postgres_store.h"

#include <libpq-fe.h>
#include <sodium.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <optional>
#include <tuple>
#include <vector>

#include "platform/cloud/cloud_rules.h"
#include "platform/cloud/cloud_tree.h"
#include "server/secrets.h"

namespace cc::server {

using namespace tree_rows;

namespace {

enum Kind { kWhole = 1, kFloat = 2, kText = 3, kFalse = 4, kTrue = 5 };

using Param = std::optional<std::string>;

struct ResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// A unique violation: the key applied once raced with another request's.
struct Duplicate : DatabaseError {
  explicit Duplicate(const std::string& what) : DatabaseError(Code::Failed, what) {}
};

// A record's number as an add reads it (the text form of a whole number, or of a
// float without a fraction), and what the add makes of it with $4 (a whole
// amount) or $5 (a float amount, rounded to 32 bits): all on the row's own
// columns, so a write racing on the same row is re-read, never lost.
#define CC_STORED "(CASE WHEN kind = 1 THEN whole::float8 ELSE num END)"
#define CC_SUM                                                                                      \
  "(CASE WHEN $4::bigint IS NULL THEN ((" CC_STORED " + $5::float8)::real)::float8 ELSE " CC_STORED \
  " + $4::bigint "                                                                                  \
  "END)"

// An add with its idempotency key ($3, or NULL), its 32-bit checks and the
// key's digest ($6) in one statement: the key already kept (prev), or the new
// value (upd) and the key marked with it. No row changed and no key kept: the
// leaf is missing, not a whole number or the sum is out of range, and the
// general path says which.
constexpr const char* kAddOnce =
    "WITH prev AS (SELECT result FROM applied WHERE key = $3),"
    " upd AS (UPDATE tree SET kind = CASE WHEN $4::bigint IS NULL THEN 2 ELSE 1 END,"
    "     whole = CASE WHEN $4::bigint IS NULL THEN NULL ELSE (" CC_SUM ")::bigint END, num = " CC_SUM
    ", txt = NULL"
    "   WHERE record = $1 AND rest = $2 AND NOT EXISTS (SELECT 1 FROM prev)"
    "     AND CASE WHEN (kind = 1 OR (kind = 2 AND num = trunc(num))) AND " CC_STORED
    "              BETWEEN -2147483648 AND 2147483647"
    "         THEN " CC_SUM " >= -2147483648 AND " CC_SUM
    " < 2147483648 ELSE false END"
    "   RETURNING kind, whole, num),"
    " mark AS (INSERT INTO applied(key, result, at)"
    "   SELECT $3, '{\"digest\":\"' || $6::text || '\",\"answer\":' ||"
    "          CASE WHEN upd.kind = 1 THEN upd.whole::text ELSE upd.num::text END || '}',"
    "          extract(epoch from now())::bigint FROM upd WHERE $3 IS NOT NULL)"
    " SELECT (SELECT result FROM prev), (SELECT kind FROM upd), (SELECT whole FROM upd), (SELECT num FROM upd)";
#undef CC_SUM
#undef CC_STORED

// The statements, prepared once per connection.
struct Statement {
  const char* name;
  const char* text;
};
constexpr Statement kStatements[] = {
    {"lock", "SELECT pg_advisory_xact_lock(hashtext($1))"},
    {"addOnce", kAddOnce},
    {"applied", "SELECT result FROM applied WHERE key = $1"},
    {"mark", "INSERT INTO applied(key, result, at) VALUES ($1, $2, extract(epoch from now())::bigint)"},
    {"leaf", "SELECT kind, whole, num, txt FROM tree WHERE record = $1 AND rest = $2"},
    {"put", "UPDATE tree SET kind = $3, whole = $4, num = $5, txt = NULL WHERE record = $1 AND rest = $2"},
    {"insert", "INSERT INTO tree(record, rest, kind, whole, num, txt) VALUES ($1, $2, $3, $4, $5, $6)"},
    {"removeRecord", "DELETE FROM tree WHERE record = $1"},
    {"removeBelow", "DELETE FROM tree WHERE record = $1 AND (rest = $2 OR (rest >= $3 AND rest < $4))"},
    {"removeLeaf", "DELETE FROM tree WHERE record = $1 AND rest = $2"},
    {"readAll", "SELECT record, rest, kind, whole, num, txt FROM tree"},
    {"readRecord", "SELECT rest, kind, whole, num, txt FROM tree WHERE record = $1"},
    {"readBelow",
     "SELECT rest, kind, whole, num, txt FROM tree WHERE record = $1 AND (rest = $2 OR (rest >= $3 AND rest < $4))"},
    {"top",
     "WITH top AS (SELECT record, num FROM tree WHERE rest = $1 AND num IS NOT NULL"
     "             ORDER BY num DESC, record DESC LIMIT $2)"
     " SELECT t.record, t.rest, t.kind, t.whole, t.num, t.txt FROM top JOIN tree t ON t.record = top.record"
     " ORDER BY top.num, top.record"},
    {"place",
     "SELECT CASE WHEN m.num IS NULL THEN 0 ELSE 1 + (SELECT count(*) FROM tree o WHERE o.rest = $1"
     "  AND o.num IS NOT NULL AND (o.num, o.record) > (m.num, m.record)) END"
     " FROM tree m WHERE m.record = $2 AND m.rest = $1"},
    {"withText",
     "WITH hit AS (SELECT record FROM tree WHERE rest = $1 AND txt IS NOT NULL AND left(txt, 200) = left($2, 200)"
     "             AND txt = $2 ORDER BY record LIMIT $3)"
     " SELECT t.record, t.rest, t.kind, t.whole, t.num, t.txt FROM hit JOIN tree t ON t.record = hit.record"
     " ORDER BY t.record"},
    {"account",
     "INSERT INTO accounts(uid, provider, subject, name, email) VALUES ($1, $2, $3, $4, $5)"
     " ON CONFLICT (provider, subject) DO UPDATE SET name = EXCLUDED.name, email = EXCLUDED.email RETURNING uid"},
    {"device",
     "INSERT INTO devices(hash, subject, name) VALUES ($1, $2, $3)"
     " ON CONFLICT (hash) DO UPDATE SET hash = EXCLUDED.hash RETURNING subject, name"},
    {"secretPut", "INSERT INTO secrets(name, value) VALUES ($1, $2) ON CONFLICT (name) DO NOTHING"},
    {"secretGet", "SELECT value FROM secrets WHERE name = $1"},
};

const char* kSchema =
    "BEGIN;"
    "SELECT pg_advisory_xact_lock(7310020);"  // two servers starting at once make it once
    "CREATE TABLE IF NOT EXISTS tree(record TEXT NOT NULL, rest TEXT NOT NULL, kind SMALLINT NOT NULL,"
    "  whole BIGINT, num DOUBLE PRECISION, txt TEXT, PRIMARY KEY (record, rest));"
    "CREATE INDEX IF NOT EXISTS tree_by_number ON tree(rest, num, record) WHERE num IS NOT NULL;"
    // Finds a record by a text (a player by name); on a prefix, as a b-tree entry has a size limit.
    "CREATE INDEX IF NOT EXISTS tree_by_text ON tree(rest, left(txt, 200)) WHERE txt IS NOT NULL;"
    "CREATE TABLE IF NOT EXISTS applied(key TEXT PRIMARY KEY, result TEXT NOT NULL, at BIGINT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS accounts(uid TEXT PRIMARY KEY, provider TEXT NOT NULL, subject TEXT NOT NULL,"
    "  name TEXT NOT NULL, email TEXT NOT NULL, UNIQUE (provider, subject));"
    "CREATE TABLE IF NOT EXISTS devices(hash TEXT PRIMARY KEY, subject TEXT NOT NULL UNIQUE, name TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS secrets(name TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "COMMIT;";

// A leaf's columns (kind, whole, num, txt) from a value.
std::vector<Param> leafColumns(const CloudValue& v) {
  auto num = [](double d) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, end);
  };
  if (v.is_number_integer()) {
    if (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT64_MAX))
      return {std::to_string(kFloat), std::nullopt, num(v.get<double>()), std::nullopt};
    int64_t w = v.get<int64_t>();
    return {std::to_string(kWhole), std::to_string(w), num(double(w)), std::nullopt};
  }
  if (v.is_number_float()) return {std::to_string(kFloat), std::nullopt, num(v.get<double>()), std::nullopt};
  if (v.is_string()) return {std::to_string(kText), std::nullopt, std::nullopt, v.get<std::string>()};
  return {std::to_string(v.get<bool>() ? kTrue : kFalse), std::nullopt, std::nullopt, std::nullopt};
}

}  // namespace

// An add waiting for the pipeline that runs it.
struct PostgresStore::BatchedAdd {
  std::vector<std::optional<std::string>> params;
  Result row;                // its statement's answer; empty: it did not run, or the batch failed
  std::exception_ptr error;  // the database failed
  bool finished = false;
  std::condition_variable wake;  // finished, or a batch may be led
};

class PostgresStore::Connection {
 public:
  Connection(const std::string& url, std::chrono::milliseconds deadline) : url_(url), deadline_(deadline) { open(); }
  ~Connection() { PQfinish(conn_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Reconnects when the database went away (a restart), so one outage does not
  // leave the server failing for good.
  void ensureOpen() {
    if (PQstatus(conn_) != CONNECTION_OK) open();
  }

  void plain(const char* sql) { check(Result(PQexec(conn_, sql)), sql); }

  // Runs `statement` once for each of `batch` in one pipeline: one round trip,
  // one implicit transaction, committed (and durable) before this returns.
  // Each item gets its result; if any statement fails, none is applied and
  // every item is left without a result.
  void pipeline(const char* statement, std::vector<BatchedAdd*>& batch);

  Result run(const char* statement, const std::vector<Param>& params) {
    std::vector<const char*> values;
    for (auto& p : params) values.push_back(p ? p->c_str() : nullptr);
    return check(Result(PQexecPrepared(conn_, statement, int(values.size()), values.data(), nullptr, nullptr, 0)),
                 statement);
  }

  // Runs fn inside BEGIN ... COMMIT; anything thrown rolls back.
  template <class Fn>
  auto transaction(Fn fn) {
    plain("BEGIN");
    try {
      auto out = fn();
      plain("COMMIT");
      return out;
    } catch (...) {
      if (PQstatus(conn_) == CONNECTION_OK) PQclear(PQexec(conn_, "ROLLBACK"));
      throw;
    }
  }

 private:
  void open() {
    if (conn_) PQfinish(conn_);
    conn_ = PQconnectdb(url_.c_str());
    if (PQstatus(conn_) != CONNECTION_OK)
      throw DatabaseError(DatabaseError::Code::Unavailable, std::string("PostgreSQL: ") + PQerrorMessage(conn_));
    std::string timeout = "SET statement_timeout = " + std::to_string(deadline_.count());
    plain(timeout.c_str());
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);  // "already exists, skipping" and the like
    plain(kSchema);
    for (auto& s : kStatements) check(Result(PQprepare(conn_, s.name, s.text, 0, nullptr)), s.name);
  }

  Result check(Result r, const char* doing) {
    auto status = PQresultStatus(r.get());
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return r;
    const char* state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
    std::string what = std::string("PostgreSQL (") + doing + "): " + PQerrorMessage(conn_);
    if (state && std::string_view(state) == "23505") throw Duplicate(what);
    // 57014: cancelled by the statement timeout; class 08: the connection went.
    if (state && std::string_view(state) == "57014") throw DatabaseError(DatabaseError::Code::Busy, what);
    if (!state || std::string_view(state).substr(0, 2) == "08" || PQstatus(conn_) != CONNECTION_OK)
      throw DatabaseError(DatabaseError::Code::Unavailable, what);
    throw DatabaseError(DatabaseError::Code::Failed, what);
  }

  std::string url_;
  std::chrono::milliseconds deadline_;
  PGconn* conn_ = nullptr;
};

void PostgresStore::Connection::pipeline(const char* statement, std::vector<BatchedAdd*>& batch) {
  auto fail = [&](const char* doing) {
    std::string what = std::string("PostgreSQL (") + doing + "): " + PQerrorMessage(conn_);
    if (PQpipelineStatus(conn_) != PQ_PIPELINE_OFF) {
      while (PGresult* r = PQgetResult(conn_)) PQclear(r);
      PQexitPipelineMode(conn_);
    }
    throw DatabaseError(
        PQstatus(conn_) == CONNECTION_OK ? DatabaseError::Code::Failed : DatabaseError::Code::Unavailable, what);
  };
  if (!PQenterPipelineMode(conn_)) fail("pipeline");
  for (auto* add : batch) {
    std::vector<const char*> values;
    for (auto& p : add->params) values.push_back(p ? p->c_str() : nullptr);
    if (!PQsendQueryPrepared(conn_, statement, int(values.size()), values.data(), nullptr, nullptr, 0)) fail(statement);
  }
  if (!PQpipelineSync(conn_)) fail("sync");
  bool failed = false;
  for (auto* add : batch) {
    Result r(PQgetResult(conn_));
    if (!r) fail(statement);
    if (PQresultStatus(r.get()) == PGRES_TUPLES_OK)
      add->row = std::move(r);
    else
      failed = true;                                            // an error, or a statement skipped after it
    while (PGresult* more = PQgetResult(conn_)) PQclear(more);  // the end of this statement's results
  }
  Result sync(PQgetResult(conn_));
  if (!sync || PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC) failed = true;
  while (PGresult* more = PQgetResult(conn_)) PQclear(more);
  if (!PQexitPipelineMode(conn_)) fail("pipeline end");
  if (failed)  // the implicit transaction rolled back: nothing of the batch stays
    for (auto* add : batch) add->row.reset();
  if (PQstatus(conn_) != CONNECTION_OK) fail(statement);
}

namespace {

CloudValue cellValue(PGresult* r, int row, int kindCol) {
  auto cell = [&](int c) { return PQgetvalue(r, row, c); };
  switch (std::atoi(cell(kindCol))) {
    case kWhole:
      return std::strtoll(cell(kindCol + 1), nullptr, 10);
    case kFloat:
      return std::strtod(cell(kindCol + 2), nullptr);
    case kText:
      return std::string(cell(kindCol + 3), size_t(PQgetlength(r, row, kindCol + 3)));
    case kFalse:
      return false;
    case kTrue:
      return true;
  }
  return nullptr;
}

}  // namespace

PostgresStore::PostgresStore(const std::string& url, size_t connections, std::chrono::milliseconds deadline)
    : url_(url), deadline_(deadline), maxLeaders_(std::max<size_t>(connections, 1)), pool_(deadline) {
  if (sodium_init() < 0) throw DatabaseError(DatabaseError::Code::Unavailable, "the crypto library cannot start");
  for (size_t i = 0; i < std::max<size_t>(connections, 1); i++) pool_.add(std::make_unique<Connection>(url, deadline));
}

PostgresStore::~PostgresStore() = default;

template <class Fn>
auto PostgresStore::with(Fn fn) {
  auto c = pool_.borrow();
  c->ensureOpen();
  return fn(*c);
}

std::string PostgresStore::secret(std::string_view name, size_t bytes) {
  return with([&](Connection& c) {
    std::string n(name);
    std::string value = fromHex(PQgetvalue(
        [&] {
          c.run("secretPut", {n, toHex(randomBytes(bytes))});
          return c.run("secretGet", {n});
        }()
            .get(),
        0, 0));
    if (value.size() != bytes)
      throw DatabaseError(DatabaseError::Code::Failed, "the stored secret \"" + n + "\" has the wrong size");
    return value;
  });
}

CloudUser PostgresStore::accountFor(const std::string& provider, const TokenClaims& identity) {
  return with([&](Connection& c) {
    Result r = c.run("account", {randomId(), provider, identity.subject, identity.name, identity.email});
    return CloudUser{PQgetvalue(r.get(), 0, 0), identity.name, identity.email, provider};
  });
}

DeviceAccount PostgresStore::deviceAccount(const std::string& hash, const std::string& name) {
  return with([&](Connection& c) {
    Result r = c.run("device", {hash, randomId(), name});
    return DeviceAccount{PQgetvalue(r.get(), 0, 0), PQgetvalue(r.get(), 0, 1)};
  });
}

CloudResult PostgresStore::set(const CloudPath& path, const CloudValue& value, std::string_view onceKey) {
  if (auto problem = cloudSetProblem(path, value); !problem.ok()) return problem;
  const std::string& record = path.record();
  std::string rest = path.rest(), key(onceKey);
  const std::string digest = key.empty() ? std::string() : writeDigest("set", path, value);
  auto before = [&](Connection& c) -> std::optional<CloudResult> {
    if (key.empty()) return std::nullopt;
    Result r = c.run("applied", {key});
    if (PQntuples(r.get()) == 0) return std::nullopt;
    return answerOfKept(PQgetvalue(r.get(), 0, 0), digest);
  };
  return with([&](Connection& c) {
    try {
      return c.transaction([&] {
        c.run("lock", {record});
        if (auto b = before(c)) return *b;
        if (rest.empty())
          c.run("removeRecord", {record});
        else
          c.run("removeBelow", {record, rest, belowLow(rest), belowHigh(rest)});
        for (auto& above : restsAbove(path)) c.run("removeLeaf", {record, above});
        std::vector<std::pair<std::string, CloudValue>> leaves;
        if (!isNothing(value)) flatten(rest, value, leaves);
        for (auto& [at, leaf] : leaves) {
          std::vector<Param> params{record, at};
          for (auto& col : leafColumns(leaf)) params.push_back(std::move(col));
          c.run("insert", params);
        }
        if (!key.empty()) c.run("mark", {key, keptAnswer(digest, nullptr)});
        return CloudResult();
      });
    } catch (const Duplicate&) {
      if (auto b = before(c)) return *b;  // a racing retry committed first
      throw;
    }
  });
}

Outcome<CloudValue> PostgresStore::add(const CloudPath& path, const CloudValue& amount, std::string_view onceKey) {
  if (path.isRoot()) return CloudResult::failure(CloudStatus::BadPath, "the root is not a number");
  if (auto problem = addAmountProblem(amount); !problem.empty())
    return CloudResult::failure(CloudStatus::BadValue, problem);
  const std::string& record = path.record();
  std::string rest = path.rest(), key(onceKey);
  const std::string digest = key.empty() ? std::string() : writeDigest("add", path, amount);
  auto before = [&](Connection& c) -> std::optional<Outcome<CloudValue>> {
    if (key.empty()) return std::nullopt;
    Result r = c.run("applied", {key});
    if (PQntuples(r.get()) == 0) return std::nullopt;
    return answerOfKept(PQgetvalue(r.get(), 0, 0), digest);
  };
  // Amounts the one statement takes: a whole one within 32 bits, or a float
  // small enough that its sum with a 32-bit number rounds to a 32-bit float.
  std::vector<Param> params{record, rest, key.empty() ? Param() : Param(key), Param(), Param(), digest};
  if (amount.is_number_integer() && !amount.is_number_unsigned() && amount.get<int64_t>() >= INT32_MIN &&
      amount.get<int64_t>() <= INT32_MAX)
    params[3] = std::to_string(amount.get<int64_t>());
  else if (amount.is_number_integer() && amount.get<uint64_t>() <= uint64_t(INT32_MAX))
    params[3] = std::to_string(amount.get<uint64_t>());
  else if (amount.is_number_float() && std::fabs(amount.get<double>()) < 4294967296.0)
    params[4] = leafColumns(amount)[2];
  if (params[3] || params[4]) {
    BatchedAdd me;
    me.params = params;
    batched(me);
    if (PGresult* row = me.row.get()) {
      if (!PQgetisnull(row, 0, 0)) return answerOfKept(PQgetvalue(row, 0, 0), digest);
      if (!PQgetisnull(row, 0, 1)) {
        if (std::atoi(PQgetvalue(row, 0, 1)) == kWhole)
          return CloudValue(std::strtoll(PQgetvalue(row, 0, 2), nullptr, 10));
        return CloudValue(std::strtod(PQgetvalue(row, 0, 3), nullptr));
      }
    }
  }
  return with([&](Connection& c) -> Outcome<CloudValue> {
    try {
      // Nothing changed (or its batch failed): the general path, which also says why.
      return c.transaction([&]() -> Outcome<CloudValue> {
        c.run("lock", {record});
        if (auto b = before(c)) return *b;
        CloudValue stored;
        {
          Result r = c.run("leaf", {record, rest});
          if (PQntuples(r.get()) > 0) stored = cellValue(r.get(), 0, 0);
        }
        Outcome<CloudValue> sum = addedValue(path, stored, amount);
        if (!sum.ok()) return sum;
        std::vector<Param> put{record, rest};
        auto cols = leafColumns(sum.value);
        put.insert(put.end(), cols.begin(), cols.begin() + 3);
        c.run("put", put);
        if (!key.empty()) c.run("mark", {key, keptAnswer(digest, sum.value)});
        return sum;
      });
    } catch (const Duplicate&) {
      if (auto b = before(c)) return *b;  // a racing retry committed first
      throw;
    }
  });
}

void PostgresStore::batched(BatchedAdd& me) {
  std::unique_lock lock(batchMutex_);
  batchQueue_.push_back(&me);
  while (!me.finished) {
    if (leaders_ >= maxLeaders_ || batchQueue_.empty()) {
      me.wake.wait(lock);
      continue;
    }
    // Lead a batch of what is waiting now (maybe without this add, if another leader took it).
    ++leaders_;
    const size_t n = std::min(batchQueue_.size(), kMaxBatch);
    std::vector<BatchedAdd*> batch(batchQueue_.begin(), batchQueue_.begin() + long(n));
    batchQueue_.erase(batchQueue_.begin(), batchQueue_.begin() + long(n));
    lock.unlock();
    // Rows in one order in every batch, so two batches never wait on each other in a cycle.
    std::sort(batch.begin(), batch.end(), [](const BatchedAdd* a, const BatchedAdd* b) {
      return std::tie(a->params[0], a->params[1]) < std::tie(b->params[0], b->params[1]);
    });
    try {
      with([&](Connection& c) {
        c.pipeline("addOnce", batch);
        return 0;
      });
    } catch (...) {
      for (auto* add : batch) add->error = std::current_exception();
    }
    lock.lock();
    for (auto* add : batch) {
      add->finished = true;
      add->wake.notify_one();
    }
    --leaders_;
    if (!batchQueue_.empty()) batchQueue_.front()->wake.notify_one();  // the next batch's leader
  }
  if (me.error) std::rethrow_exception(me.error);
}

Snapshot PostgresStore::read(const CloudPath& path) {
  return with([&](Connection& c) {
    CloudValue out;
    if (path.isRoot()) {
      Result r = c.run("readAll", {});
      for (int i = 0; i < PQntuples(r.get()); i++) {
        std::string at = PQgetvalue(r.get(), i, 0);
        if (std::string rest = PQgetvalue(r.get(), i, 1); !rest.empty()) at += "/" + rest;
        place(out, at, cellValue(r.get(), i, 2), kMaxCloudNesting + 1);  // the record's key is one level more
      }
    } else if (std::string rest = path.rest(); rest.empty()) {
      Result r = c.run("readRecord", {path.record()});
      for (int i = 0; i < PQntuples(r.get()); i++) place(out, PQgetvalue(r.get(), i, 0), cellValue(r.get(), i, 1));
    } else {
      Result r = c.run("readBelow", {path.record(), rest, belowLow(rest), belowHigh(rest)});
      for (int i = 0; i < PQntuples(r.get()); i++) {
        std::string_view at = PQgetvalue(r.get(), i, 0);
        place(out, at.size() > rest.size() ? at.substr(rest.size() + 1) : "", cellValue(r.get(), i, 1));
      }
    }
    return Snapshot(path.isRoot() ? std::string() : path.keys().back(), std::move(out));
  });
}

int64_t PostgresStore::placeOf(const CloudPath& child, const std::string& record) {
  return with([&](Connection& c) -> int64_t {
    Result r = c.run("place", {child.text(), record});
    return PQntuples(r.get()) > 0 ? std::strtoll(PQgetvalue(r.get(), 0, 0), nullptr, 10) : 0;
  });
}

Snapshot PostgresStore::recordsWithText(const CloudPath& child, const std::string& text, size_t limit) {
  return records("withText", {child.text(), text, std::to_string(std::min<size_t>(limit, INT64_MAX))});
}

Snapshot PostgresStore::top(const CloudPath& child, size_t n) {
  return records("top", {child.text(), std::to_string(std::min<size_t>(n, INT64_MAX))});
}

// The records of a statement that yields (record, rest, leaf) rows, record by record.
Snapshot PostgresStore::records(const char* statement, const std::vector<std::optional<std::string>>& params) {
  return with([&](Connection& c) {
    Result r = c.run(statement, params);
    std::vector<std::string> order;
    CloudValue out = CloudValue::object();
    for (int i = 0; i < PQntuples(r.get()); i++) {
      std::string record = PQgetvalue(r.get(), i, 0);
      if (order.empty() || order.back() != record) order.push_back(record);
      place(out[record], PQgetvalue(r.get(), i, 1), cellValue(r.get(), i, 2));
    }
    return Snapshot(std::string(), std::move(out), std::move(order));
  });
}

}  // namespace cc::server
