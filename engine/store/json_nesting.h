#pragma once
// How deep a JSON text nests its lists and objects, found without parsing it.
// The stores refuse a file nested deeper than they ever write before handing it
// to the JSON library, whose writer and comparisons recurse once per level: a
// file nested a few hundred thousand levels deep would overflow the stack.
// Threads: pure functions.

#include <cstddef>
#include <string_view>

namespace cc {

// Deeper nesting than any store writes (the stores write flat objects).
inline constexpr int kMaxJsonNesting = 64;

// True when no list or object in `text` lies more than `limit` levels deep
// (a top-level object is level 1). Brackets inside strings do not count; the
// text need not be valid JSON (the parser judges that afterwards).
inline bool jsonNestingWithin(std::string_view text, int limit = kMaxJsonNesting) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

}  // namespace cc
