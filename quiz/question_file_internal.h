#pragma once
// How question files are read, inside cc_quiz_files: the parse flags, the
// text rules the two readers share, and the readers' own entry points (for the
// tests, the fuzz target and the benchmark too).

#include <cstddef>
#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "quiz/question_file.h"

namespace cc::detail {

// Comments and processing instructions stay in the tree: they count as child
// nodes when answer positions are numbered. An element's leading text is kept
// as the element's own value instead of a node of its own (half the nodes);
// the reader counts it back as a child where positions matter.
inline constexpr unsigned questionFileParseFlags =
    pugi::parse_default | pugi::parse_comments | pugi::parse_pi | pugi::parse_embed_pcdata;

// Text rules both readers share.
inline constexpr bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// A 32-bit decimal integer, optional sign, white space around it.
inline bool parseWholeNumber(std::string_view s, float& out) {
  s = trim(s);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return false;
  const int64_t limit = negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1;
  int64_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value > limit) return false;
  }
  out = static_cast<float>(negative ? -value : value);
  return true;
}

inline bool equalsIgnoringCase(std::string_view a, std::string_view lowerB) {
  if (a.size() != lowerB.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerB[i]) return false;
  }
  return true;
}

// The address rule: a reference with "http" anywhere in it is a web address.
inline bool isWebAddress(std::string_view reference) { return reference.find("http") != std::string_view::npos; }

// A picture's or a sound's reference by the address rule: a web address is
// kept in `url`; any other names `folder` + reference among the resources,
// looked up with `find` (when there is one). Gives the path it looked for:
// empty for an address or an empty reference.
template <class Value, class Find>
std::string resolveReference(RecordText&& reference, std::string_view folder, const Find& find, Value& out,
                             RecordText& url) {
  if (isWebAddress(reference)) {
    url = std::move(reference);
    return {};
  }
  if (reference.empty()) return {};
  std::string path(folder);
  path += reference.view();
  if (find) out = find(path);
  return path;
}

// The two readers behind readQuestionFile: the plain one reads the usual files
// in one pass; the general one builds the parser's tree and reads any file.
enum class QuestionFileReader { Plain, General };

// readQuestionFile, with the plain reader allowed or not; `used` (if given)
// tells which reader gave the result.
QuestionFileResult readQuestionFile(std::string_view xmlText, const QuestionList& current, bool append,
                                    const QuestionFileSettings& settings, const QuestionFileReadOptions& options,
                                    bool allowPlain, QuestionFileReader* used);

// The plain reader (question_file_plain_reader.cpp): reads the store's `size`
// characters, a usual file, into `list` (after what it holds), decoding them
// in place. False when it gave up: the store no longer holds the file's text
// and what it added to `list` is to be dropped.
bool readPlainQuestionFile(TextStore& store, size_t size, const QuestionFileSettings& settings,
                           const QuestionFileReadOptions& options, QuestionArray& list, size_t& records,
                           int& largestOverflow);

}  // namespace cc::detail
