#pragma once
// Finds the first character a question file may not hold: bytes that are not
// UTF-8, characters XML 1.0 cannot carry (most control characters, U+FFFE,
// U+FFFF), and character references that name one (&#0; would cut a text short
// where it is read, and the rest would be written back as XML others refuse).
// Internal to the question-file reader.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cc {

struct UnfitCharacter {
  size_t offset = 0;        // of its first byte, or of the reference's '&'
  std::string description;  // "the text is not UTF-8 (byte 0xFF)" ...
};

// `xml` is the file's UTF-8 text. References inside comments, CDATA sections
// and processing instructions are text there, not references.
std::optional<UnfitCharacter> findUnfitCharacter(std::string_view xml);

// Whether XML 1.0 can hold the character (as text or through a reference).
bool xmlCanHold(uint32_t c);

// The length of the well-formed UTF-8 sequence of a character XML can hold
// that starts at s[i] (its lead byte is 0x80 or above); 0 when there is none.
size_t fitSequenceLength(std::string_view s, size_t i);

}  // namespace cc
