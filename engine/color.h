#pragma once
// Colours as four floats (red, green, blue, alpha), each 0 to 1.

namespace cc {

struct Color {
  float r = 0, g = 0, b = 0, a = 0;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace cc
