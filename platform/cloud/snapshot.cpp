#include "platform/cloud/snapshot.h"

namespace cc {

Snapshot::Snapshot(std::string key, CloudValue value, std::vector<std::string> order)
    : key_(std::move(key)), value_(std::move(value)), order_(std::move(order)) {}

bool Snapshot::hasChild(const std::string& key) const { return value_.is_object() && value_.contains(key); }

Snapshot Snapshot::child(const std::string& key) const {
  if (!hasChild(key)) return Snapshot(key, nullptr);
  return Snapshot(key, value_.at(key));
}

std::vector<Snapshot> Snapshot::children() const {
  std::vector<Snapshot> out;
  if (!value_.is_object()) return out;
  if (!order_.empty()) {
    for (auto& k : order_)
      if (value_.contains(k)) out.emplace_back(k, value_.at(k));
    return out;
  }
  for (auto& [k, v] : value_.items()) out.emplace_back(k, v);
  return out;
}

size_t Snapshot::childCount() const { return value_.is_object() ? value_.size() : 0; }

}  // namespace cc
