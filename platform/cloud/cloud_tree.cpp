#include "platform/cloud/cloud_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/cloud/cloud_rules.h"

namespace cc {

namespace {

enum Kind : int64_t { kWhole = 1, kFloat = 2, kText = 3, kFalse = 4, kTrue = 5 };

// A stored value: its kind at `kindCol`, a number just after it and a text at
// `textCol` (leaf rows keep `num` and `txt` apart; the ranking's copies share one column).
CloudValue rowValue(const sql::Statement& s, int kindCol, int textCol) {
  switch (s.integer(kindCol)) {
    case kWhole:
      return s.integer(kindCol + 1);
    case kFloat:
      return s.real(kindCol + 1);
    case kText:
      return s.text(textCol);
    case kFalse:
      return false;
    case kTrue:
      return true;
  }
  return nullptr;
}

// A leaf row's value: kind, num, txt from `kindCol` on.
CloudValue rowValue(const sql::Statement& s, int kindCol) { return rowValue(s, kindCol, kindCol + 2); }

}  // namespace

namespace tree_rows {

std::string belowLow(const std::string& rest) { return rest + "/"; }
std::string belowHigh(const std::string& rest) { return rest + "0"; }
// A row deeper than `maxDepth` levels (only a damaged or foreign file holds one:
// the game's writes are refused past kMaxCloudNesting) throws rather than build
// a value that the JSON library would copy, compare and print by recursion.
void place(CloudValue& into, std::string_view rest, CloudValue leaf, int maxDepth) {
  CloudValue* at = &into;
  for (int depth = 1; !rest.empty(); ++depth) {
    if (depth > maxDepth)
      throw std::runtime_error("a stored value nests deeper than " + std::to_string(kMaxCloudNesting) +
                               " levels and is not read");
    auto slash = rest.find('/');
    std::string key(rest.substr(0, slash));
    if (!at->is_object()) *at = CloudValue::object();
    at = &(*at)[key];
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  }
  *at = std::move(leaf);
}

bool isNothing(const CloudValue& v) { return v.is_null() || (v.is_object() && v.empty()); }

std::vector<std::string> restsAbove(const CloudPath& path) {
  std::vector<std::string> out;
  std::string above;
  auto& keys = path.keys();
  for (size_t i = 1; i < keys.size(); i++) {
    out.push_back(above);
    above += (i > 1 ? "/" : "") + keys[i];
  }
  return out;
}

void flatten(const std::string& prefix, const CloudValue& value, std::vector<std::pair<std::string, CloudValue>>& out) {
  if (value.is_null()) return;
  if (!value.is_object()) return out.emplace_back(prefix, value), void();
  for (auto& [key, child] : value.items()) flatten(prefix.empty() ? key : prefix + "/" + key, child, out);
}

}  // namespace tree_rows

using namespace tree_rows;

namespace {

// The layout a file is in, kept in its header (user_version): 0 is a new file
// or one of leaf rows only, 1 has the ranking's copies and index.
constexpr int64_t kLayout = 1;

int64_t layoutOf(sql::Database& db) {
  auto s = db.prepare("PRAGMA user_version");
  return s.step() ? s.integer(0) : 0;
}

// The copies a record's punteggio row carries, from the record's other leaf
// rows; `r` is SQL naming the record (new.record in a trigger).
std::string copiesFor(const std::string& r) {
  auto leaf = [&](const char* what, const char* rest) {
    return std::string("(SELECT ") + what + " FROM tree AS l WHERE l.record = " + r + " AND l.rest = '" + rest + "')";
  };
  return "nome_kind = " + leaf("l.kind", "nome") + ", nome = " + leaf("coalesce(l.num, l.txt)", "nome") +
         ", cubi_kind = " + leaf("l.kind", "cubi") + ", cubi = " + leaf("coalesce(l.num, l.txt)", "cubi") +
         ", others = (SELECT count(*) FROM tree AS l WHERE l.record = " + r +
         " AND l.rest NOT IN ('nome', 'punteggio', 'cubi'))";
}

// The schema of layout 1, and the step from a file of layout 0. A record's
// punteggio row also carries copies of the record's `nome` and `cubi` leaves
// (kind and value) and the count of its other leaves; a partial index over
// the punteggio rows holds all of them in (number, record) order, so the
// ranking is one range scan of that index, and an add to a score changes one
// row and its index entries, as a plain table would. Triggers on the leaf rows
// keep the copies in step inside every write's own transaction, whoever
// writes the rows.
std::string layoutOneSql() {
  std::string sql =
      "CREATE TABLE IF NOT EXISTS tree("
      "  record TEXT NOT NULL, rest TEXT NOT NULL, kind INTEGER NOT NULL, num, txt TEXT,"
      "  PRIMARY KEY (record, rest)) WITHOUT ROWID;"
      "CREATE TABLE IF NOT EXISTS applied(key TEXT PRIMARY KEY, result TEXT NOT NULL) WITHOUT ROWID;"
      "ALTER TABLE tree ADD COLUMN nome_kind INTEGER;"
      "ALTER TABLE tree ADD COLUMN nome;"
      "ALTER TABLE tree ADD COLUMN cubi_kind INTEGER;"
      "ALTER TABLE tree ADD COLUMN cubi;"
      "ALTER TABLE tree ADD COLUMN others INTEGER NOT NULL DEFAULT 0;"
      // punteggio numbers are ranked from their own index; this one serves every other child.
      "DROP INDEX IF EXISTS tree_by_number;"
      "CREATE INDEX tree_by_number ON tree(rest, num, record) WHERE num IS NOT NULL AND rest <> 'punteggio';"
      "CREATE INDEX tree_ranked ON tree(num, record, nome_kind, nome, cubi_kind, cubi, others)"
      "  WHERE rest = 'punteggio' AND num IS NOT NULL;"
      // Leaves change in place or come and go; they never move (the triggers follow them by key).
      "CREATE TRIGGER tree_leaves_stay BEFORE UPDATE OF record, rest ON tree"
      " BEGIN SELECT RAISE(ABORT, 'a leaf row is not moved'); END;";
  sql += "CREATE TRIGGER tree_score_in AFTER INSERT ON tree WHEN new.rest = 'punteggio' BEGIN UPDATE tree SET " +
         copiesFor("new.record") + " WHERE record = new.record AND rest = 'punteggio'; END;";
  // The copy of nome or cubi in the record's punteggio row, as `value` (and its kind) say.
  auto copy = [](const std::string& at, const std::string& kind, const std::string& value) {
    std::string out;
    for (std::string field : {"nome", "cubi"})
      out += " UPDATE tree SET " + field + "_kind = " + kind + ", " + field + " = " + value + " WHERE " + at +
             ".rest = '" + field + "' AND record = " + at + ".record AND rest = 'punteggio';";
    return out;
  };
  const std::string fields = "rest IN ('nome', 'cubi')";
  sql += "CREATE TRIGGER tree_field_in AFTER INSERT ON tree WHEN new." + fields + " BEGIN" +
         copy("new", "new.kind", "coalesce(new.num, new.txt)") + " END;";
  sql += "CREATE TRIGGER tree_field_change AFTER UPDATE OF kind, num, txt ON tree WHEN new." + fields + " BEGIN" +
         copy("new", "new.kind", "coalesce(new.num, new.txt)") + " END;";
  sql += "CREATE TRIGGER tree_field_out AFTER DELETE ON tree WHEN old." + fields + " BEGIN" +
         copy("old", "NULL", "NULL") + " END;";
  const std::string other = "rest NOT IN ('nome', 'punteggio', 'cubi')";
  sql += "CREATE TRIGGER tree_other_in AFTER INSERT ON tree WHEN new." + other +
         " BEGIN UPDATE tree SET others = others + 1 WHERE record = new.record AND rest = 'punteggio'; END;";
  sql += "CREATE TRIGGER tree_other_out AFTER DELETE ON tree WHEN old." + other +
         " BEGIN UPDATE tree SET others = others - 1 WHERE record = old.record AND rest = 'punteggio'; END;";
  // The records a file of layout 0 already holds.
  sql += "UPDATE tree SET " + copiesFor("tree.record") + " WHERE rest = 'punteggio';";
  sql += "PRAGMA user_version = 1;";
  return sql;
}

}  // namespace

CloudTree::CloudTree(sql::Database& db) : db_(db) {
  if (layoutOf(db_) >= kLayout) return;
  // Made, or brought up from layout 0, in one transaction: another process
  // opening the file at the same time waits and then finds it done.
  sql::Transaction t(db_, sql::Transaction::Kind::Write);
  if (layoutOf(db_) < kLayout) db_.exec(layoutOneSql().c_str());
  t.commit();
}

void CloudTree::removeAt(const CloudPath& path) {
  const std::string& record = path.record();
  std::string rest = path.rest();
  if (rest.empty()) {
    db_.prepare("DELETE FROM tree WHERE record = ?1").bind(1, record).run();
  } else {
    db_.prepare("DELETE FROM tree WHERE record = ?1 AND (rest = ?2 OR (rest >= ?3 AND rest < ?4))")
        .bind(1, record)
        .bind(2, rest)
        .bind(3, belowLow(rest))
        .bind(4, belowHigh(rest))
        .run();
  }
  // A leaf above the path would hide the new children: it goes.
  for (auto& above : restsAbove(path))
    db_.prepare("DELETE FROM tree WHERE record = ?1 AND rest = ?2").bind(1, record).bind(2, above).run();
}

void CloudTree::insertLeaf(const std::string& record, const std::string& rest, const CloudValue& value) {
  auto s = db_.prepare("INSERT INTO tree(record, rest, kind, num, txt) VALUES (?1, ?2, ?3, ?4, ?5)");
  s.bind(1, record).bind(2, rest);
  if (value.is_number_integer()) {
    // Whole numbers beyond 64 signed bits do not come from the game; they are kept as floats.
    if (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
      s.bind(3, int64_t(kFloat)).bind(4, value.get<double>());
    else
      s.bind(3, int64_t(kWhole)).bind(4, value.get<int64_t>());
    s.bindNull(5);
  } else if (value.is_number_float()) {
    s.bind(3, int64_t(kFloat)).bind(4, value.get<double>()).bindNull(5);
  } else if (value.is_string()) {
    s.bind(3, int64_t(kText)).bindNull(4).bind(5, value.get_ref<const std::string&>());
  } else {
    s.bind(3, int64_t(value.get<bool>() ? kTrue : kFalse)).bindNull(4).bindNull(5);
  }
  s.run();
}

void CloudTree::insertLeaves(const std::string& record, const std::string& prefix, const CloudValue& value) {
  std::vector<std::pair<std::string, CloudValue>> leaves;
  flatten(prefix, value, leaves);
  for (auto& [rest, leaf] : leaves) insertLeaf(record, rest, leaf);
}

std::optional<std::string> CloudTree::appliedBefore(std::string_view onceKey) {
  if (onceKey.empty()) return std::nullopt;
  auto s = db_.prepare("SELECT result FROM applied WHERE key = ?1");
  if (!s.bind(1, onceKey).step()) return std::nullopt;
  return s.text(0);
}

void CloudTree::markApplied(std::string_view onceKey, const std::string& digest, const CloudValue& result) {
  if (onceKey.empty()) return;
  db_.prepare("INSERT INTO applied(key, result) VALUES (?1, ?2)")
      .bind(1, onceKey)
      .bind(2, keptAnswer(digest, result))
      .run();
}

CloudResult CloudTree::set(const CloudPath& path, const CloudValue& value, std::string_view onceKey) {
  if (auto problem = cloudSetProblem(path, value); !problem.ok()) return problem;
  const std::string digest = onceKey.empty() ? std::string() : writeDigest("set", path, value);
  sql::Transaction t(db_, sql::Transaction::Kind::Write);
  if (auto before = appliedBefore(onceKey)) return answerOfKept(*before, digest);
  removeAt(path);
  if (!isNothing(value)) insertLeaves(path.record(), path.rest(), value);
  markApplied(onceKey, digest, nullptr);
  t.commit();
  return {};
}

Outcome<CloudValue> CloudTree::add(const CloudPath& path, const CloudValue& amount, std::string_view onceKey) {
  if (path.isRoot()) return CloudResult::failure(CloudStatus::BadPath, "the root is not a number");
  if (auto problem = addAmountProblem(amount); !problem.empty())
    return CloudResult::failure(CloudStatus::BadValue, problem);

  const std::string digest = onceKey.empty() ? std::string() : writeDigest("add", path, amount);
  sql::Transaction t(db_, sql::Transaction::Kind::Write);
  if (auto before = appliedBefore(onceKey)) return answerOfKept(*before, digest);
  CloudValue stored;
  {
    auto s = db_.prepare("SELECT kind, num, txt FROM tree WHERE record = ?1 AND rest = ?2");
    if (s.bind(1, path.record()).bind(2, path.rest()).step()) stored = rowValue(s, 0);
  }
  Outcome<CloudValue> sum = addedValue(path, stored, amount);
  if (!sum.ok()) return sum;
  // The leaf is there and holds a number: it changes in place, and nothing lies below or above it.
  auto u = db_.prepare("UPDATE tree SET kind = ?3, num = ?4, txt = NULL WHERE record = ?1 AND rest = ?2");
  u.bind(1, path.record()).bind(2, path.rest());
  if (sum.value.is_number_integer())
    u.bind(3, int64_t(kWhole)).bind(4, sum.value.get<int64_t>());
  else
    u.bind(3, int64_t(kFloat)).bind(4, sum.value.get<double>());
  u.run();
  markApplied(onceKey, digest, sum.value);
  t.commit();
  return sum;
}

CloudValue CloudTree::recordValue(const std::string& record) {
  CloudValue out;
  auto s = db_.prepare("SELECT rest, kind, num, txt FROM tree WHERE record = ?1");
  s.bind(1, record);
  while (s.step()) place(out, s.text(0), rowValue(s, 1));
  return out;
}

Snapshot CloudTree::read(const CloudPath& path) {
  sql::Transaction t(db_, sql::Transaction::Kind::Read);
  CloudValue out;
  if (path.isRoot()) {
    auto s = db_.prepare("SELECT record, rest, kind, num, txt FROM tree");
    while (s.step()) {
      std::string at = s.text(0);
      if (std::string rest = s.text(1); !rest.empty()) at += "/" + rest;
      place(out, at, rowValue(s, 2), kMaxCloudNesting + 1);  // the record's key is one level more
    }
  } else if (std::string rest = path.rest(); rest.empty()) {
    out = recordValue(path.record());
  } else {
    auto s = db_.prepare(
        "SELECT rest, kind, num, txt FROM tree WHERE record = ?1 AND (rest = ?2 OR (rest >= ?3 AND rest < ?4))");
    s.bind(1, path.record()).bind(2, rest).bind(3, belowLow(rest)).bind(4, belowHigh(rest));
    while (s.step()) {
      std::string r = s.text(0);
      place(out, r.size() > rest.size() ? std::string_view(r).substr(rest.size() + 1) : "", rowValue(s, 1));
    }
  }
  t.commit();
  return Snapshot(path.isRoot() ? std::string() : path.keys().back(), std::move(out));
}

// The ranking by punteggio: the end of its index, each entry the whole record
// unless the record has leaves besides nome, punteggio and cubi.
const char* const CloudTree::kTopQuery =
    "SELECT num, record, nome_kind, nome, cubi_kind, cubi, others FROM tree"
    " WHERE rest = 'punteggio' AND num IS NOT NULL ORDER BY num DESC, record DESC LIMIT ?1";

// By any other child: the chosen records come from the end of the index; each
// one's leaves follow it by its key. The records' order is restored afterwards
// (a hundred keys), rather than sorting every leaf row in the query.
const char* const CloudTree::kTopByOtherQuery =
    "SELECT top.record, top.num, leaf.rest, leaf.kind, leaf.num, leaf.txt"
    " FROM (SELECT record, num FROM tree WHERE rest = ?1 AND num IS NOT NULL AND rest <> 'punteggio'"
    "       ORDER BY num DESC, record DESC LIMIT ?2) AS top"
    " JOIN tree AS leaf ON leaf.record = top.record";

namespace {

const char* const kRankedChild = "punteggio";

// A number as SQLite compares it: whole numbers and floats by value.
struct RankNumber {
  bool whole;
  int64_t i;
  double d;
  bool operator<(const RankNumber& o) const {
    if (whole && o.whole) return i < o.i;
    const long double a = whole ? static_cast<long double>(i) : d;  // exact for every 64-bit whole number
    const long double b = o.whole ? static_cast<long double>(o.i) : o.d;
    return a < b;
  }
};

// A copied field of a punteggio row: its kind at `kindCol`, the number or text after it.
CloudValue fieldValue(const sql::Statement& s, int kindCol) { return rowValue(s, kindCol, kindCol + 1); }

}  // namespace

void CloudTree::topEntries(int64_t limit, CloudValue& out, std::vector<std::string>& order,
                           std::vector<std::string>& withOthers) {
  out = CloudValue::object();
  auto& records = out.get_ref<CloudValue::object_t&>();
  order.clear();
  order.reserve(static_cast<size_t>(std::min<int64_t>(limit, 1000)));
  withOthers.clear();
  auto s = db_.prepare(kTopQuery);
  s.bind(1, limit);
  while (s.step()) {
    auto [at, added] = records.emplace(s.text(1), CloudValue::object());
    if (!added) continue;  // one entry per record: never, but a key twice would not be a second record
    auto& fields = at->second.get_ref<CloudValue::object_t&>();
    // In key order: cubi, nome, punteggio. A kind of 0 (NULL) is a leaf the record lacks.
    if (s.integer(4) != 0) fields.emplace_hint(fields.end(), "cubi", fieldValue(s, 4));
    if (s.integer(2) != 0) fields.emplace_hint(fields.end(), "nome", fieldValue(s, 2));
    fields.emplace_hint(fields.end(), kRankedChild, s.isInteger(0) ? CloudValue(s.integer(0)) : CloudValue(s.real(0)));
    if (s.integer(6) != 0) withOthers.push_back(at->first);
    order.push_back(at->first);
  }
  std::reverse(order.begin(), order.end());  // ascending, as the index orders them: by number, then record key
}

// The ranking by punteggio as kTopQuery gives it, without the copies' kinds:
// a copy's own type tells a number or a text (as the leaf's kind does for
// every leaf the tree writes). A copy that is NULL (no leaf, or true or
// false), and a record with other leaves (whose cubi is given as NULL), send
// the ranking the general way.
const char* const CloudTree::kTopRowsQuery =
    "SELECT num, record, nome, iif(others = 0, cubi, NULL) FROM tree"
    " WHERE rest = 'punteggio' AND num IS NOT NULL ORDER BY num DESC, record DESC LIMIT ?1";

namespace {

// A copied field of a punteggio row at `col`; false when it is NULL.
bool rankedField(const sql::Statement& s, int col, RankedField& f) {
  switch (s.type(col)) {
    case sql::Type::Integer:
      f.kind = RankedField::Kind::Whole;
      f.whole = s.integer(col);
      return true;
    case sql::Type::Real:
      f.kind = RankedField::Kind::Float;
      f.real = s.real(col);
      return true;
    case sql::Type::Text:
      f.kind = RankedField::Kind::Text;
      f.text = s.text(col);
      return true;
    default:
      return false;
  }
}

}  // namespace

bool CloudTree::topRows(int64_t limit, std::vector<RankedRecord>& out) {
  out.clear();
  out.reserve(static_cast<size_t>(std::min<int64_t>(limit, 1000)));
  auto s = db_.prepare(kTopRowsQuery);
  s.bind(1, limit);
  // The primary key (record, rest) gives each record one punteggio row: no key comes twice.
  while (s.step()) {
    RankedRecord& r = out.emplace_back();
    if (!rankedField(s, 2, r.nome) || !rankedField(s, 3, r.cubi)) return false;
    r.key = s.text(1);
    if (s.isInteger(0)) {
      r.punteggio.kind = RankedField::Kind::Whole;
      r.punteggio.whole = s.integer(0);
    } else {
      r.punteggio.kind = RankedField::Kind::Float;
      r.punteggio.real = s.real(0);
    }
  }
  return true;
}

Snapshot CloudTree::topByChild(const CloudPath& child, size_t n) {
  const int64_t limit = static_cast<int64_t>(std::min<size_t>(n, INT64_MAX));
  if (child.text() != kRankedChild) return topByOtherChild(child, limit);
  // Most rankings hold records of the three leaves alone: one statement, one consistent read.
  if (std::vector<RankedRecord> rows; topRows(limit, rows)) return Snapshot(std::move(rows), Snapshot::Descending);
  // Some records have more leaves: the entries, and those records' leaves, in one read.
  CloudValue out;
  std::vector<std::string> order, withOthers;
  sql::Transaction t(db_, sql::Transaction::Kind::Read);
  topEntries(limit, out, order, withOthers);
  for (auto& record : withOthers) out[record] = recordValue(record);
  t.commit();
  return Snapshot(std::string(), std::move(out), std::move(order));
}

Snapshot CloudTree::topByOtherChild(const CloudPath& child, int64_t limit) {
  auto s = db_.prepare(kTopByOtherQuery);  // one statement: one consistent read
  s.bind(1, child.text()).bind(2, limit);
  struct Ranked {
    RankNumber by;
    std::string record;
  };
  std::vector<Ranked> ranked;
  CloudValue out = CloudValue::object();
  CloudValue* record = nullptr;
  while (s.step()) {
    std::string_view key = s.view(0);
    if (ranked.empty() || ranked.back().record != key) {
      auto [at, added] = out.get_ref<CloudValue::object_t&>().emplace(std::string(key), CloudValue::object());
      record = &at->second;  // when not added, the record's leaves came apart: still one record
      if (added) ranked.push_back({RankNumber{s.isInteger(1), s.integer(1), s.real(1)}, at->first});
    }
    std::string_view rest = s.view(2);
    if (!rest.empty() && rest.find('/') == std::string_view::npos && record->is_object()) {
      // A leaf just below the record, the usual case; the leaves come in key order.
      auto& fields = record->get_ref<CloudValue::object_t&>();
      fields.emplace_hint(fields.end(), std::string(rest), rowValue(s, 3));
    } else {
      place(*record, rest, rowValue(s, 3));
    }
  }
  // Ascending, as the index orders them: by number, then by record key.
  std::sort(ranked.begin(), ranked.end(),
            [](const Ranked& a, const Ranked& b) { return a.by < b.by || (!(b.by < a.by) && a.record < b.record); });
  std::vector<std::string> order;
  order.reserve(ranked.size());
  for (auto& r : ranked) order.push_back(std::move(r.record));
  return Snapshot(std::string(), std::move(out), std::move(order));
}

int64_t CloudTree::placeByChild(const CloudPath& child, const std::string& record) {
  if (child.text() == kRankedChild) {
    // Counted on the punteggio index, from the record's own entry upwards.
    auto s = db_.prepare(
        "SELECT 1 + (SELECT count(*) FROM tree o WHERE o.rest = 'punteggio' AND o.num IS NOT NULL"
        "  AND (o.num, o.record) > (m.num, m.record))"
        " FROM tree m WHERE m.record = ?1 AND m.rest = 'punteggio' AND m.num IS NOT NULL");
    s.bind(1, record);
    return s.step() ? s.integer(0) : 0;
  }
  // Counted on the index, from the record's own entry upwards.
  auto s = db_.prepare(
      "SELECT 1 + (SELECT count(*) FROM tree o WHERE o.rest = ?1 AND o.num IS NOT NULL AND o.rest <> 'punteggio'"
      "  AND (o.num, o.record) > (m.num, m.record))"
      " FROM tree m WHERE m.record = ?2 AND m.rest = ?1 AND m.num IS NOT NULL");
  s.bind(1, child.text()).bind(2, record);
  return s.step() ? s.integer(0) : 0;
}

Snapshot CloudTree::recordsWithText(const CloudPath& child, const std::string& text, size_t limit) {
  auto s = db_.prepare(
      "WITH hit AS (SELECT record FROM tree WHERE rest = ?1 AND txt IS NOT NULL AND txt = ?2"
      "             ORDER BY record LIMIT ?3)"
      " SELECT t.record, t.rest, t.kind, t.num, t.txt FROM hit JOIN tree t ON t.record = hit.record"
      " ORDER BY t.record");
  s.bind(1, child.text()).bind(2, text).bind(3, static_cast<int64_t>(std::min<size_t>(limit, INT64_MAX)));
  return recordsOf(s);
}

// Rows of (record, rest, leaf...) in record order, as one snapshot in that order.
Snapshot CloudTree::recordsOf(sql::Statement& s) {
  std::vector<std::string> order;
  CloudValue out = CloudValue::object();
  while (s.step()) {
    std::string record = s.text(0);
    if (order.empty() || order.back() != record) order.push_back(record);
    place(out[record], s.text(1), rowValue(s, 2));
  }
  return Snapshot(std::string(), std::move(out), std::move(order));
}

}  // namespace cc
