#pragma once
// What a read found at a path or a query: the key, the value (a leaf or an
// object of children), and the children in order: in query order for a query,
// by key otherwise. A snapshot is a plain value; copy it freely across threads.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/cloud/cloud_value.h"

namespace cc {

// A leaf of a ranked record as the ranking's index holds it.
struct RankedField {
  enum class Kind : uint8_t { Absent, Null, Whole, Float, Text, False, True };
  Kind kind = Kind::Absent;
  int64_t whole = 0;
  double real = 0;
  std::string text;
  CloudValue value() const;
};

// A record of a ranking with no leaves but these three.
struct RankedRecord {
  std::string key;
  RankedField cubi, nome, punteggio;
  CloudValue value() const;  // the record as an object of its present fields
};

class Snapshot {
 public:
  Snapshot() = default;
  Snapshot(std::string key, CloudValue value, std::vector<std::string> order = {});
  // A ranking at the root from its records, highest first; its children come
  // in ascending order. The value as a whole, and the order of the keys, are
  // made the first time one is asked for.
  enum DescendingTag { Descending };
  Snapshot(std::vector<RankedRecord> descending, DescendingTag);

  const std::string& key() const { return key_; }
  bool exists() const { return ranked_ || !value_.is_null(); }
  const CloudValue& value() const { return ranked_ ? ranked_->whole().value : value_; }
  std::string text() const { return cloudText(value()); }  // the value's text form

  bool hasChild(const std::string& key) const;
  Snapshot child(const std::string& key) const;  // an empty snapshot when absent
  std::vector<Snapshot> children() const;
  size_t childCount() const;

  // False for the last answer kept from an online service that cannot be
  // reached now: what it said then, not what it holds now.
  bool current() const { return current_; }
  Snapshot notCurrent() const {
    Snapshot s = *this;
    s.current_ = false;
    return s;
  }
  const std::vector<std::string>& order() const { return ranked_ ? ranked_->whole().order : order_; }

 private:
  // Shared by the copies of a ranking's snapshot; never changed once made.
  struct Ranked {
    std::vector<RankedRecord> records;  // highest first
    struct Whole {
      CloudValue value;
      std::vector<std::string> order;
    };
    const Whole& whole() const;

   private:
    mutable std::once_flag made_;
    mutable Whole whole_;
  };

  std::string key_;
  CloudValue value_;
  std::vector<std::string> order_;  // query order of the children; empty: by key
  std::shared_ptr<const Ranked> ranked_;
  bool current_ = true;
};

}  // namespace cc
