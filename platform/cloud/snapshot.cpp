#include "platform/cloud/snapshot.h"

namespace cc {

CloudValue RankedField::value() const {
  switch (kind) {
    case Kind::Whole:
      return whole;
    case Kind::Float:
      return real;
    case Kind::Text:
      return text;
    case Kind::False:
      return false;
    case Kind::True:
      return true;
    case Kind::Absent:
    case Kind::Null:
      break;
  }
  return nullptr;
}

CloudValue RankedRecord::value() const {
  CloudValue out = CloudValue::object();
  auto& fields = out.get_ref<CloudValue::object_t&>();
  // In key order.
  if (cubi.kind != RankedField::Kind::Absent) fields.emplace_hint(fields.end(), "cubi", cubi.value());
  if (nome.kind != RankedField::Kind::Absent) fields.emplace_hint(fields.end(), "nome", nome.value());
  if (punteggio.kind != RankedField::Kind::Absent) fields.emplace_hint(fields.end(), "punteggio", punteggio.value());
  return out;
}

Snapshot::Snapshot(std::string key, CloudValue value, std::vector<std::string> order)
    : key_(std::move(key)), value_(std::move(value)), order_(std::move(order)) {}

Snapshot::Snapshot(std::vector<RankedRecord> descending, DescendingTag) {
  auto ranked = std::make_shared<Ranked>();
  ranked->records = std::move(descending);
  ranked_ = std::move(ranked);
}

const Snapshot::Ranked::Whole& Snapshot::Ranked::whole() const {
  std::call_once(made_, [this] {
    whole_.value = CloudValue::object();
    auto& byKey = whole_.value.get_ref<CloudValue::object_t&>();
    whole_.order.reserve(records.size());
    for (auto r = records.rbegin(); r != records.rend(); ++r) {
      byKey.emplace(r->key, r->value());  // a key twice would still be one record
      whole_.order.push_back(r->key);
    }
  });
  return whole_;
}

bool Snapshot::hasChild(const std::string& key) const {
  const CloudValue& v = value();
  return v.is_object() && v.contains(key);
}

Snapshot Snapshot::child(const std::string& key) const {
  if (!hasChild(key)) return Snapshot(key, nullptr);
  return Snapshot(key, value().at(key));
}

std::vector<Snapshot> Snapshot::children() const {
  std::vector<Snapshot> out;
  if (ranked_) {
    out.reserve(ranked_->records.size());
    for (auto r = ranked_->records.rbegin(); r != ranked_->records.rend(); ++r) out.emplace_back(r->key, r->value());
    return out;
  }
  if (!value_.is_object()) return out;
  if (!order_.empty()) {
    for (auto& k : order_)
      if (value_.contains(k)) out.emplace_back(k, value_.at(k));
    return out;
  }
  for (auto& [k, v] : value_.items()) out.emplace_back(k, v);
  return out;
}

size_t Snapshot::childCount() const {
  if (ranked_) return ranked_->records.size();
  return value_.is_object() ? value_.size() : 0;
}

}  // namespace cc
