#pragma once
// What a read found at a path or a query: the key, the value (a leaf or an
// object of children), and the children in order: in query order for a query,
// by key otherwise. A snapshot is a plain value; copy it freely across threads.

#include <string>
#include <vector>

#include "platform/cloud/cloud_value.h"

namespace cc {

class Snapshot {
 public:
  Snapshot() = default;
  Snapshot(std::string key, CloudValue value, std::vector<std::string> order = {});

  const std::string& key() const { return key_; }
  bool exists() const { return !value_.is_null(); }
  const CloudValue& value() const { return value_; }
  std::string text() const { return cloudText(value_); }  // the value's text form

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
  const std::vector<std::string>& order() const { return order_; }

 private:
  std::string key_;
  CloudValue value_;
  std::vector<std::string> order_;  // query order of the children; empty: by key
  bool current_ = true;
};

}  // namespace cc
