#include "platform/cloud/cloud_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace cc {

namespace {

enum Kind : int64_t { kWhole = 1, kFloat = 2, kText = 3, kFalse = 4, kTrue = 5 };

// Rows whose rest of path is `rest` or lies below it: rest = ?, or between
// "rest/" and "rest0" ('0' follows '/'), which needs no pattern matching.
std::string belowLow(const std::string& rest) { return rest + "/"; }
std::string belowHigh(const std::string& rest) { return rest + "0"; }

CloudValue rowValue(const sql::Statement& s, int kindCol) {
  switch (s.integer(kindCol)) {
    case kWhole: return s.integer(kindCol + 1);
    case kFloat: return s.real(kindCol + 1);
    case kText: return s.text(kindCol + 2);
    case kFalse: return false;
    case kTrue: return true;
  }
  return nullptr;
}

// Places `leaf` at the '/'-separated `rest` inside `into`. A row deeper than
// `maxDepth` levels (only a damaged or foreign file holds one: the game's writes
// are refused past kMaxCloudNesting) throws rather than build a value that the
// JSON library would copy, compare and print by recursion.
void place(CloudValue& into, std::string_view rest, CloudValue leaf, int maxDepth = kMaxCloudNesting) {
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

}  // namespace

CloudTree::CloudTree(sql::Database& db) : db_(db) {
  db_.exec(
      "CREATE TABLE IF NOT EXISTS tree("
      "  record TEXT NOT NULL, rest TEXT NOT NULL, kind INTEGER NOT NULL, num, txt TEXT,"
      "  PRIMARY KEY (record, rest)) WITHOUT ROWID;"
      "CREATE INDEX IF NOT EXISTS tree_by_number ON tree(rest, num, record) WHERE num IS NOT NULL;");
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
  std::string above;
  auto& keys = path.keys();
  for (size_t i = 1; i < keys.size(); i++) {
    db_.prepare("DELETE FROM tree WHERE record = ?1 AND rest = ?2").bind(1, record).bind(2, above).run();
    above += (i > 1 ? "/" : "") + keys[i];
  }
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
  if (value.is_null()) return;
  if (!value.is_object()) return insertLeaf(record, prefix, value);
  for (auto& [key, child] : value.items()) insertLeaves(record, prefix.empty() ? key : prefix + "/" + key, child);
}

CloudResult CloudTree::set(const CloudPath& path, const CloudValue& value) {
  if (path.isRoot()) return CloudResult::failure(CloudStatus::BadPath, "the root cannot be set");
  if (path.keys().size() > size_t(kMaxCloudNesting))
    return CloudResult::failure(CloudStatus::BadPath,
                                "the path is deeper than " + std::to_string(kMaxCloudNesting) + " levels");
  // The value starts as deep as its place in the record.
  if (auto problem = cloudValueProblem(value, int(path.keys().size())); !problem.empty())
    return CloudResult::failure(CloudStatus::BadValue, problem);
  sql::Transaction t(db_, sql::Transaction::Kind::Write);
  removeAt(path);
  if (!isNothing(value)) insertLeaves(path.record(), path.rest(), value);
  t.commit();
  return {};
}

Outcome<CloudValue> CloudTree::add(const CloudPath& path, const CloudValue& amount) {
  if (path.isRoot()) return CloudResult::failure(CloudStatus::BadPath, "the root is not a number");
  if (!amount.is_number() || !std::isfinite(amount.get<double>()))
    return CloudResult::failure(CloudStatus::BadValue, "the amount is not a number");

  sql::Transaction t(db_, sql::Transaction::Kind::Write);
  CloudValue stored;
  {
    auto s = db_.prepare("SELECT kind, num, txt FROM tree WHERE record = ?1 AND rest = ?2");
    if (s.bind(1, path.record()).bind(2, path.rest()).step()) stored = rowValue(s, 0);
  }
  if (stored.is_null()) return CloudResult::failure(CloudStatus::NotFound, "no value at \"" + path.text() + "\"");
  auto v = parseWhole32(cloudText(stored));
  if (!v) return CloudResult::failure(CloudStatus::BadValue, "the value at \"" + path.text() + "\" is not a whole number");

  CloudValue sum;
  if (amount.is_number_integer()) {
    int64_t a = amount.is_number_unsigned() ? int64_t(std::min<uint64_t>(amount.get<uint64_t>(), INT64_MAX / 2))
                                            : amount.get<int64_t>();
    if (a > INT32_MAX || a < INT32_MIN || *v + a > INT32_MAX || *v + a < INT32_MIN)
      return CloudResult::failure(CloudStatus::BadValue, "the sum at \"" + path.text() + "\" is beyond 32 bits");
    sum = static_cast<int32_t>(*v + a);
  } else {
    sum = static_cast<double>(static_cast<float>(*v + amount.get<double>()));
  }
  removeAt(path);
  insertLeaf(path.record(), path.rest(), sum);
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

Snapshot CloudTree::topByChild(const CloudPath& child, size_t n) {
  sql::Transaction t(db_, sql::Transaction::Kind::Read);
  std::vector<std::string> order;
  {
    auto s = db_.prepare(
        "SELECT record FROM tree WHERE rest = ?1 AND num IS NOT NULL ORDER BY num DESC, record DESC LIMIT ?2");
    s.bind(1, child.text()).bind(2, static_cast<int64_t>(std::min<size_t>(n, INT64_MAX)));
    while (s.step()) order.push_back(s.text(0));
  }
  std::reverse(order.begin(), order.end());  // ascending: the query's order
  CloudValue out = CloudValue::object();
  for (auto& record : order) out[record] = recordValue(record);
  t.commit();
  return Snapshot(std::string(), std::move(out), std::move(order));
}

}  // namespace cc
