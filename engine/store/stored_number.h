#pragma once
// How a 32-bit float is kept in a JSON number: as the double of its shortest
// decimal form, so 0.1f is stored as "0.1" (not "0.10000000149011612") and
// still reads back as exactly 0.1f. Internal to the stores.

#include <charconv>

namespace cc {

inline double storedNumberOf(float value) {
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  double d = 0;
  if (ec == std::errc() && std::from_chars(text, end, d).ec == std::errc() && static_cast<float>(d) == value) return d;
  return static_cast<double>(value);  // not finite, or a form that would not come back exactly
}

}  // namespace cc
