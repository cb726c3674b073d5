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

 private:
  std::string key_;
  CloudValue value_;
  std::vector<std::string> order_;  // query order of the children; empty: by key
};

}  // namespace cc
