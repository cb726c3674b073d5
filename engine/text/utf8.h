#pragma once
// The game's one UTF-8 codec, on utfcpp. Every text is UTF-8; bytes that are
// not (a stray continuation byte, an overlong form, a surrogate, a sequence cut
// short, a code point past U+10FFFF) are malformed alike everywhere: refused
// where a text comes in (question files, imports), skipped or drawn as U+FFFD
// where it is only shown or compared. Header only, so the hot readers inline it.
// Not for other encodings. Threads: pure functions.

#include <utf8cpp/utf8.h>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace cc::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// The length (1 to 4) of the well-formed sequence that starts at text[i], and
// its code point; 0 (and `cp` untouched) when the bytes there are malformed.
inline size_t sequenceAt(std::string_view text, size_t i, char32_t& cp) {
  const char* it = text.data() + i;
  const char* end = text.data() + text.size();
  uint32_t value = 0;
  if (::utf8::internal::validate_next(it, end, value) != ::utf8::internal::UTF8_OK) return 0;
  cp = char32_t(value);
  return size_t(it - (text.data() + i));
}
inline size_t sequenceAt(std::string_view text, size_t i) {
  char32_t ignored;
  return sequenceAt(text, i, ignored);
}

// The code point at text[i], moving i past it; a malformed byte gives U+FFFD
// and moves i past that one byte, so a loop always ends.
inline char32_t next(std::string_view text, size_t& i) {
  char32_t cp = kReplacement;
  const size_t n = sequenceAt(text, i, cp);
  i += n ? n : 1;
  return cp;
}

// Whether cp can be written: a Unicode scalar value (no surrogate, not past U+10FFFF).
inline bool isScalar(char32_t cp) { return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF); }

// Appends cp as UTF-8; one that is not a scalar value appends U+FFFD.
inline void append(std::string& out, char32_t cp) {
  ::utf8::unchecked::append(isScalar(cp) ? cp : kReplacement, std::back_inserter(out));
}

// Writes cp as UTF-8 at `out` (room for 4 bytes) and returns the end; as append() otherwise.
inline char* write(char* out, char32_t cp) { return ::utf8::unchecked::append(isScalar(cp) ? cp : kReplacement, out); }

// The offset of the first malformed byte, std::string_view::npos when there is none.
inline size_t firstInvalid(std::string_view text) {
  const char* bad = ::utf8::find_invalid(text.data(), text.data() + text.size());
  return bad == text.data() + text.size() ? std::string_view::npos : size_t(bad - text.data());
}
inline bool valid(std::string_view text) { return firstInvalid(text) == std::string_view::npos; }

}  // namespace cc::utf8
