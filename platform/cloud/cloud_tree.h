#pragma once
// The cloud's JSON tree on SQLite: one row per leaf, keyed by the top key (the
// record) and the rest of its path, with its type and value. Numbers sit in an
// untyped column, so whole and floating-point numbers compare as numbers; an
// index on (rest of path, number, record) serves "top N records by a child"
// from its end, without reading the other records. The ranking's own child,
// `punteggio`, has an index of its own: a record's punteggio row also carries
// copies of its `nome` and `cubi` and the count of its other leaves, and the
// index over those rows holds them all, so the best hundred are one range
// scan. Triggers on the leaf rows keep the copies in step within each write's
// transaction, for whoever inserts, changes in place or deletes the rows (a
// row is never moved to another key; INSERT OR REPLACE, whose deletes fire no
// trigger, is not used on them). A file of the earlier layout (without the
// copies) gets them when it is opened.
// Internal to platform/cloud: synchronous, one thread at a time per connection.
// Every write is one IMMEDIATE transaction; errors throw sql::SqlError.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cloud/cloud_value.h"
#include "platform/cloud/snapshot.h"
#include "platform/cloud/sqlite.h"

namespace cc {

// How the tree lies in rows of (record, rest of path, leaf), for every store
// that keeps it so.
namespace tree_rows {
// Rows whose rest of path is `rest` or lies below it: rest = ?, or between
// "rest/" and "rest0" ('0' follows '/'), which needs no pattern matching.
std::string belowLow(const std::string& rest);
std::string belowHigh(const std::string& rest);
// Places `leaf` at the '/'-separated `rest` inside `into`. A rest of more than
// `maxDepth` keys throws std::runtime_error ("... nests deeper than ...").
void place(CloudValue& into, std::string_view rest, CloudValue leaf, int maxDepth = kMaxCloudNesting);
bool isNothing(const CloudValue& v);  // null or an empty object
// The rests of path above `path` inside its record (a leaf there hides children).
std::vector<std::string> restsAbove(const CloudPath& path);
// The leaves of `value` with their rests of path below `prefix`.
void flatten(const std::string& prefix, const CloudValue& value, std::vector<std::pair<std::string, CloudValue>>& out);
}  // namespace tree_rows

class CloudTree {
 public:
  explicit CloudTree(sql::Database& db);  // makes the schema when missing, brings an earlier one up

  // Replaces what is at `path` (not the root) with `value`; null removes it.
  // A non-empty `onceKey` already applied makes set() and add() change nothing
  // and answer as the first time did, so a retried request never counts twice;
  // a different request under that key gets KeyReused (cloud_rules.h).
  CloudResult set(const CloudPath& path, const CloudValue& value, std::string_view onceKey = {});
  // In one transaction: reads the leaf at `path`, takes its text form as a
  // 32-bit whole number v and stores v + amount, a whole number when amount
  // is one (refused beyond 32 bits), else a 32-bit float. Nothing is written
  // unless the leaf is there and whole.
  Outcome<CloudValue> add(const CloudPath& path, const CloudValue& amount, std::string_view onceKey = {});
  Snapshot read(const CloudPath& path);
  // The records at the root with the `n` highest numbers at `child` (a key
  // path below each record), as one snapshot whose children are in ascending
  // order (ties by record key).
  Snapshot topByChild(const CloudPath& child, size_t n);
  // The queries behind topByChild: by `punteggio` (?1 n), and by any other
  // child (?1 the child's path below a record, ?2 n).
  static const char* const kTopQuery;
  static const char* const kTopByOtherQuery;
  // kTopQuery for records of nome, punteggio and cubi alone: their keys, the
  // scores and the two copies (see topRows).
  static const char* const kTopRowsQuery;
  // The 1-based place of `record` in that order taken from its end (highest
  // first); 0 when it has no number at `child`.
  int64_t placeByChild(const CloudPath& child, const std::string& record);
  // The records whose text at `child` is exactly `text`, at most `limit`, in
  // record-key order. (The online service adds an index for it.)
  Snapshot recordsWithText(const CloudPath& child, const std::string& text, size_t limit);

 private:
  void removeAt(const CloudPath& path);
  void insertLeaves(const std::string& record, const std::string& prefix, const CloudValue& value);
  void insertLeaf(const std::string& record, const std::string& rest, const CloudValue& value);
  CloudValue recordValue(const std::string& record);
  Snapshot recordsOf(sql::Statement& rows);
  // The best `limit` records by punteggio from its index, ascending in `order`;
  // the keys of those that have more leaves than the index holds in `withOthers`.
  void topEntries(int64_t limit, CloudValue& out, std::vector<std::string>& order,
                  std::vector<std::string>& withOthers);
  // The best `limit` records by punteggio from its index, highest first, when
  // none of them has more leaves than the index holds; false when one has.
  bool topRows(int64_t limit, std::vector<RankedRecord>& out);
  Snapshot topByOtherChild(const CloudPath& child, int64_t limit);
  std::optional<std::string> appliedBefore(std::string_view onceKey);
  void markApplied(std::string_view onceKey, const std::string& digest, const CloudValue& result);

  sql::Database& db_;
};

}  // namespace cc
