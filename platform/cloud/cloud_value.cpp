#include "platform/cloud/cloud_value.h"

#include <cassert>
#include <charconv>
#include <cmath>

namespace cc {

std::string_view cloudStatusName(CloudStatus status) {
  switch (status) {
    case CloudStatus::Ok: return "ok";
    case CloudStatus::Cancelled: return "cancelled";
    case CloudStatus::NotSignedIn: return "not signed in";
    case CloudStatus::PermissionDenied: return "permission denied";
    case CloudStatus::InvalidCredential: return "invalid credential";
    case CloudStatus::NotFound: return "not found";
    case CloudStatus::BadValue: return "bad value";
    case CloudStatus::BadPath: return "bad path";
    case CloudStatus::StorageFailed: return "storage failed";
    case CloudStatus::Offline: return "offline";
  }
  return "unknown";
}

std::string cloudText(const CloudValue& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return value.dump();
  if (value.is_number_float()) {
    double d = value.get<double>();
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<int64_t>(d));
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    return ec == std::errc() ? std::string(buf, end) : value.dump();
  }
  if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
  if (value.is_null()) return "";
  return value.dump();
}

std::optional<int32_t> parseWhole32(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  int32_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

std::string cloudValueProblem(const CloudValue& value) {
  if (value.is_array()) return "lists cannot be stored";
  if (value.is_number_float() && !std::isfinite(value.get<double>())) return "the number is not finite";
  if (value.is_object())
    for (auto& [key, child] : value.items()) {
      if (!CloudPath::validKey(key)) return "the key \"" + key + "\" is not valid";
      if (auto p = cloudValueProblem(child); !p.empty()) return p;
    }
  return {};
}

bool CloudPath::validKey(std::string_view key) {
  if (key.empty() || key.size() > 768) return false;
  for (unsigned char c : key)
    if (c < 0x20 || c == 0x7f || c == '/' || c == '.' || c == '#' || c == '$' || c == '[' || c == ']') return false;
  return true;
}

Outcome<CloudPath> CloudPath::parse(std::string_view text) {
  CloudPath p;
  size_t i = 0;
  while (i <= text.size()) {
    size_t j = text.find('/', i);
    if (j == std::string_view::npos) j = text.size();
    std::string_view key = text.substr(i, j - i);
    if (!key.empty()) {
      if (!validKey(key)) return CloudResult::failure(CloudStatus::BadPath, "the key \"" + std::string(key) + "\" is not valid");
      p.keys_.emplace_back(key);
    }
    i = j + 1;
  }
  return p;
}

CloudPath CloudPath::child(std::string key) const {
  assert(validKey(key) && "a child key must be non-empty and hold none of / . # $ [ ]");
  CloudPath p = *this;
  p.keys_.push_back(std::move(key));
  return p;
}

std::string CloudPath::rest() const {
  std::string out;
  for (size_t i = 1; i < keys_.size(); i++) {
    if (i > 1) out += '/';
    out += keys_[i];
  }
  return out;
}

std::string CloudPath::text() const {
  std::string out;
  for (auto& k : keys_) {
    if (!out.empty()) out += '/';
    out += k;
  }
  return out;
}

}  // namespace cc
