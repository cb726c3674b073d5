// The one UTF-8 codec: what is well formed, what is not, and how each use
// meets malformed bytes (one U+FFFD a byte, never a read past the end).
#include "engine/text/utf8.h"

#include <gtest/gtest.h>

namespace cc {
namespace {

TEST(Utf8, WellFormedAndMalformedSequences) {
  struct Case {
    const char* what;
    std::string bytes;
    size_t length;  // of the sequence at 0; 0: malformed
    char32_t cp;
  };
  const Case cases[] = {
      {"ASCII", "a", 1, 'a'},
      {"two bytes", "\xC3\xA8", 2, 0xE8},
      {"three bytes", "\xE2\x82\xAC", 3, 0x20AC},
      {"four bytes", "\xF0\x9F\x98\x80", 4, 0x1F600},
      {"the last code point", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"a stray continuation byte", "\x80", 0, 0},
      {"an overlong slash", "\xC0\xAF", 0, 0},
      {"an overlong three-byte form", "\xE0\x80\xAF", 0, 0},
      {"a surrogate", "\xED\xA0\x80", 0, 0},
      {"cut short", "\xE2\x82", 0, 0},
      {"cut short by ASCII", "\xE2\x82x", 0, 0},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
      {"a lead byte of no sequence", "\xF8\x88\x80\x80\x80", 0, 0},
      {"0xFF", "\xFF", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char32_t cp = 0;
    EXPECT_EQ(utf8::sequenceAt(c.bytes, 0, cp), c.length);
    if (c.length) EXPECT_EQ(cp, c.cp);
    EXPECT_EQ(utf8::valid(c.bytes), c.length == c.bytes.size());
    size_t i = 0;
    EXPECT_EQ(utf8::next(c.bytes, i), c.length ? c.cp : utf8::kReplacement);
    EXPECT_EQ(i, c.length ? c.length : 1u);
    if (c.length) {
      std::string again;
      utf8::append(again, c.cp);
      EXPECT_EQ(again, c.bytes);
    }
  }
}

TEST(Utf8, MalformedBytesAreReplacedOneByOneAndFoundWhereTheyStand) {
  const std::string text = "ok \xC3\xA8 \xE2\x82 \xFF!";
  std::u32string decoded;
  for (size_t i = 0; i < text.size();) decoded += utf8::next(text, i);
  EXPECT_EQ(decoded, std::u32string(U"ok \u00E8 \uFFFD\uFFFD \uFFFD!"));
  EXPECT_EQ(utf8::firstInvalid(text), 6u);
  EXPECT_EQ(utf8::firstInvalid("caff\xC3\xA8"), std::string_view::npos);
  std::string out;
  utf8::append(out, 0xD800);  // not a scalar value
  utf8::append(out, 0x110000);
  EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace cc
