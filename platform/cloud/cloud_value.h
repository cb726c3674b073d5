#pragma once
// Values and paths of the cloud tree. A value is JSON: a whole number, a
// floating-point number, a text, a boolean, or an object of keyed children;
// null (or an empty object) means "nothing there". Arrays are not stored.
// A path is a list of keys below the root ("" is the root, "u1/cubi" a leaf).

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cloud/cloud_result.h"

namespace cc {

using CloudValue = nlohmann::json;

// The text form readers parse: whole numbers in decimal, floating-point
// numbers without a fraction as whole numbers ("140", not "140.0"), others in
// their shortest exact form, texts as they are, booleans "True"/"False",
// nothing as "".
std::string cloudText(const CloudValue& value);

// A text that is exactly a 32-bit whole number (optional sign, digits, no blanks).
std::optional<int32_t> parseWhole32(std::string_view text);

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or code
// points past U+10FFFF).
bool isUtf8(std::string_view text);

// Objects nested deeper than this are refused (checking a value walks it
// recursively, and nothing the game stores nests more than a few levels).
inline constexpr int kMaxCloudNesting = 64;

// JSON text from outside the process (a server's answer, a request, a row a
// store reads back): text that is not JSON, or that nests past
// kMaxCloudNesting + 2 levels (a value and the call around it), gives a
// discarded value, never one the JSON library would copy and print by recursion.
CloudValue parseCloudJson(std::string_view text);

// Why a value cannot be stored (a list, a number that is not finite or is beyond
// 32 signed bits, a text or key that is not UTF-8, a text holding a control
// character other than tab and line ends, a bad key, nesting past
// kMaxCloudNesting); empty when it can.
// `depth` is the level the value itself stands at (1: a record's own value).
std::string cloudValueProblem(const CloudValue& value, int depth = 1);

class CloudPath {
 public:
  CloudPath() = default;  // the root
  // Splits at '/', ignoring leading, trailing and doubled slashes.
  static Outcome<CloudPath> parse(std::string_view text);
  static bool validKey(std::string_view key);

  CloudPath child(std::string key) const;  // asserts a valid key
  bool isRoot() const { return keys_.empty(); }
  const std::vector<std::string>& keys() const { return keys_; }
  const std::string& record() const { return keys_.front(); }  // the top key (not on the root)
  std::string rest() const;                                    // the keys below the record, joined by '/'
  std::string text() const;                                    // all keys joined by '/'
  bool operator==(const CloudPath&) const = default;

 private:
  std::vector<std::string> keys_;
};

// Why `value` cannot be set at `path`: the root (BadPath), a path deeper than
// kMaxCloudNesting (BadPath), or a value that cannot be stored there, its
// nesting counted from the record (BadValue); ok when it can.
CloudResult cloudSetProblem(const CloudPath& path, const CloudValue& value);

}  // namespace cc
