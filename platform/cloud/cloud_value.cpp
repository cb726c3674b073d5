#include "platform/cloud/cloud_value.h"

#include <cassert>
#include <charconv>
#include <cmath>

#include "engine/store/json_nesting.h"

namespace cc {

std::string_view cloudStatusName(CloudStatus status) {
  switch (status) {
    case CloudStatus::Ok:
      return "ok";
    case CloudStatus::Cancelled:
      return "cancelled";
    case CloudStatus::NotSignedIn:
      return "not signed in";
    case CloudStatus::PermissionDenied:
      return "permission denied";
    case CloudStatus::InvalidCredential:
      return "invalid credential";
    case CloudStatus::NotFound:
      return "not found";
    case CloudStatus::BadValue:
      return "bad value";
    case CloudStatus::BadPath:
      return "bad path";
    case CloudStatus::KeyReused:
      return "key reused";
    case CloudStatus::StorageFailed:
      return "storage failed";
    case CloudStatus::Offline:
      return "offline";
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
  // Texts stored before they were checked may hold bytes that are not UTF-8: shown replaced, never thrown on.
  return value.dump(-1, ' ', false, CloudValue::error_handler_t::replace);
}

std::optional<int32_t> parseWhole32(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  int32_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

bool isUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    const auto second = static_cast<unsigned char>(n > 1 ? s[i + 1] : 0x80);
    if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second > 0x9F) || (c == 0xF0 && second < 0x90) ||
        (c == 0xF4 && second > 0x8F))
      return false;  // overlong forms, surrogates, past U+10FFFF
    i += n;
  }
  return true;
}

namespace {

// A control character a stored text may not hold: C0 (tab and line ends
// aside), DEL, and C1 (U+0080 to U+009F, as UTF-8 "\xC2\x80" to "\xC2\x9F").
bool holdsControl(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f) return true;
    if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) <= 0x9F) return true;
  }
  return false;
}

// Numbers are the game's: within 32 signed bits, so each reads back as the same
// number on every store and parses as the game reads punteggio and cubi.
bool within32Bits(const CloudValue& v) {
  if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t(INT32_MAX);
  if (v.is_number_integer()) return v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX;
  const double d = v.get<double>();
  return d >= double(INT32_MIN) && d < -double(INT32_MIN);
}

std::string problemAt(const CloudValue& value, int depth) {
  if (depth > kMaxCloudNesting) return "the value nests deeper than " + std::to_string(kMaxCloudNesting) + " levels";
  if (value.is_array()) return "lists cannot be stored";
  if (value.is_number_float() && !std::isfinite(value.get<double>())) return "the number is not finite";
  if (value.is_number() && !within32Bits(value)) return "the number is beyond 32 bits";
  if (value.is_string() && !isUtf8(value.get_ref<const std::string&>())) return "the text is not UTF-8";
  if (value.is_string() && holdsControl(value.get_ref<const std::string&>()))
    return "the text holds a control character";
  if (value.is_object())
    for (auto& [key, child] : value.items()) {
      if (!CloudPath::validKey(key) || !isUtf8(key)) return "the key \"" + key + "\" is not valid";
      if (auto p = problemAt(child, depth + 1); !p.empty()) return p;
    }
  return {};
}

}  // namespace

std::string cloudValueProblem(const CloudValue& value, int depth) { return problemAt(value, depth); }

CloudValue parseCloudJson(std::string_view text) {
  if (!jsonNestingWithin(text, kMaxCloudNesting + 2)) return CloudValue(CloudValue::value_t::discarded);
  return CloudValue::parse(text, nullptr, /*allow_exceptions=*/false);
}

CloudResult cloudSetProblem(const CloudPath& path, const CloudValue& value) {
  if (path.isRoot()) return CloudResult::failure(CloudStatus::BadPath, "the root cannot be set");
  if (path.keys().size() > size_t(kMaxCloudNesting))
    return CloudResult::failure(CloudStatus::BadPath,
                                "the path is deeper than " + std::to_string(kMaxCloudNesting) + " levels");
  // The value starts as deep as its place in the record.
  if (auto problem = problemAt(value, int(path.keys().size())); !problem.empty())
    return CloudResult::failure(CloudStatus::BadValue, problem);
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
      if (!validKey(key))
        return CloudResult::failure(CloudStatus::BadPath, "the key \"" + std::string(key) + "\" is not valid");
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
