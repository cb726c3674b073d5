#include "quiz/xml_characters.h"

#include "engine/text/utf8.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cc {

bool xmlCanHold(uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

namespace {

std::string codePoint(uint32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

std::string byteText(unsigned char b) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", static_cast<unsigned>(b));
  return buf;
}

// The length of a well-formed UTF-8 sequence at s[i] and its code point; 0 when it is not one.
size_t decode(std::string_view s, size_t i, uint32_t& out) {
  char32_t cp = 0;
  const size_t length = utf8::sequenceAt(s, i, cp);
  if (length) out = cp;
  return length;
}

// A character reference "&#...;" or "&#x...;" at s[i]: its length and value,
// or 0 when it is not a complete one (the parser judges those).
size_t reference(std::string_view s, size_t i, uint32_t& value) {
  size_t k = i + 2;
  const bool hex = k < s.size() && s[k] == 'x';
  if (hex) ++k;
  const size_t digits = k;
  value = 0;
  for (; k < s.size(); ++k) {
    const char c = s[k];
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (hex && c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (hex && c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      break;
    }
    value = value * (hex ? 16 : 10) + uint32_t(d);
    if (value > 0x10FFFF) value = 0x110000;  // stays out of range however long
  }
  if (k == digits || k >= s.size() || s[k] != ';') return 0;
  return k + 1 - i;
}

// Bytes the scan must look at: all but printable ASCII other than '<' and '&'.
struct ByteKinds {
  bool special[256] = {};
  constexpr ByteKinds() {
    for (int c = 0; c < 256; ++c) special[c] = c < 0x20 || c >= 0x7F || c == '<' || c == '&';
  }
};
constexpr ByteKinds kBytes;

#if !defined(__SSE2__)
// Whether any of eight bytes is special, without looking at them one by one.
bool anySpecial(uint64_t w) {
  constexpr uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
  auto anyZero = [&](uint64_t x) { return ((x - ones) & ~x & highs) != 0; };
  auto anyBelow = [&](uint64_t x, uint64_t limit) { return ((x - ones * limit) & ~x & highs) != 0; };
  return (w & highs) != 0 || anyBelow(w, 0x20) || anyZero(w ^ (ones * '<')) || anyZero(w ^ (ones * '&')) ||
         anyZero(w ^ (ones * 0x7F));
}
#endif

// The first offset from i on where the scan has something to do: a byte of
// 0x80 or above, a control character other than tab, line feed and carriage
// return, "<!", "<?" or "&#". Sixteen bytes at a time; the last ones are left
// to the byte-by-byte scan. Every byte it passes would be passed one by one too.
size_t skipPlain(std::string_view xml, size_t i) {
#if defined(__SSE2__)
  const char* p = xml.data();
  const __m128i space = _mm_set1_epi8(0x20), tab = _mm_set1_epi8('\t'), lf = _mm_set1_epi8('\n'),
                cr = _mm_set1_epi8('\r'), lt = _mm_set1_epi8('<'), bang = _mm_set1_epi8('!'),
                question = _mm_set1_epi8('?'), amp = _mm_set1_epi8('&'), hash = _mm_set1_epi8('#');
  for (; i + 17 <= xml.size(); i += 16) {  // the next byte of each of the 16 too
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
    // Signed, bytes of 0x80 and above are below 0x20 as well.
    const __m128i low = _mm_cmplt_epi8(a, space);
    const __m128i allowed =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(a, tab), _mm_cmpeq_epi8(a, lf)), _mm_cmpeq_epi8(a, cr));
    const __m128i markup =
        _mm_and_si128(_mm_cmpeq_epi8(a, lt), _mm_or_si128(_mm_cmpeq_epi8(b, bang), _mm_cmpeq_epi8(b, question)));
    const __m128i ref = _mm_and_si128(_mm_cmpeq_epi8(a, amp), _mm_cmpeq_epi8(b, hash));
    const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_andnot_si128(allowed, low), _mm_or_si128(markup, ref)));
    if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#else
  for (uint64_t w; i + 8 <= xml.size(); i += 8) {
    std::memcpy(&w, xml.data() + i, 8);
    if (anySpecial(w)) break;
  }
#endif
  return i;
}

// Where the scan stands in the markup: in text, in a tag, or in a quoted
// attribute value, where "<!" and "<?" are characters like any other and start
// no comment, CDATA section or instruction (the parser takes '<' in a value).
// Followed lazily, only up to the points where that matters, so files without
// such markup cost nothing and the others are walked once.
class MarkupContext {
 public:
  bool insideAttributeValue(std::string_view xml, size_t at) {
    for (; scanned_ < at; ++scanned_) {
      const char c = xml[scanned_];
      switch (state_) {
        case State::Text:
          if (c == '<') state_ = State::Tag;
          break;
        case State::Tag:
          if (c == '>') {
            state_ = State::Text;
          } else if (c == '"' || c == '\'') {
            state_ = State::Value;
            quote_ = c;
          }
          break;
        case State::Value:
          if (c == quote_) state_ = State::Tag;
          break;
      }
    }
    return state_ == State::Value;
  }
  // After a comment, CDATA section or instruction that ends before `offset`.
  void resumeAt(size_t offset) {
    scanned_ = offset;
    state_ = State::Text;
  }

 private:
  enum class State { Text, Tag, Value };
  size_t scanned_ = 0;
  State state_ = State::Text;
  char quote_ = 0;
};

}  // namespace

size_t fitSequenceLength(std::string_view s, size_t i) {
  uint32_t cp = 0;
  const size_t length = decode(s, i, cp);
  return length > 0 && xmlCanHold(cp) ? length : 0;
}

std::optional<UnfitCharacter> findUnfitCharacter(std::string_view xml) {
  size_t plainFrom = 0;  // before this offset references are not read: a comment, CDATA or instruction
  MarkupContext context;
  const size_t n = xml.size();
  for (size_t i = 0; i < n;) {
    // Most of a file is plain text and markup: skip it many bytes at a time, then to the byte.
    i = skipPlain(xml, i);
    while (i < n && !kBytes.special[static_cast<unsigned char>(xml[i])]) ++i;
    if (i == n) break;
    const auto c = static_cast<unsigned char>(xml[i]);
    if (c >= 0x80) {
      uint32_t cp = 0;
      const size_t length = decode(xml, i, cp);
      if (length == 0) return UnfitCharacter{i, "the text is not UTF-8 (byte " + byteText(c) + ")"};
      if (!xmlCanHold(cp)) return UnfitCharacter{i, "the character " + codePoint(cp) + " cannot stand in XML"};
      i += length;
      continue;
    }
    if (!xmlCanHold(c)) return UnfitCharacter{i, "the control character " + codePoint(c) + " cannot stand in XML"};
    if (i >= plainFrom) {
      if (c == '<' && i + 1 < n && (xml[i + 1] == '!' || xml[i + 1] == '?') && !context.insideAttributeValue(xml, i)) {
        const std::string_view rest = xml.substr(i);
        const char* end = rest.starts_with("<!--")        ? "-->"
                          : rest.starts_with("<![CDATA[") ? "]]>"
                          : rest.starts_with("<?")        ? "?>"
                                                          : nullptr;
        if (end) {
          const size_t at = xml.find(end, i + 2);
          plainFrom = at == std::string_view::npos ? n : at + std::string_view(end).size();
          context.resumeAt(plainFrom);
        }
      } else if (c == '&' && i + 1 < n && xml[i + 1] == '#') {
        uint32_t value = 0;
        const size_t length = reference(xml, i, value);
        if (length > 0 && !xmlCanHold(value))
          return UnfitCharacter{
              i, "the reference " + std::string(xml.substr(i, length)) + " names a character that cannot stand in XML"};
      }
    }
    ++i;
  }
  return std::nullopt;
}

}  // namespace cc
