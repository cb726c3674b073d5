#pragma once
// Writes RGBA pixels (rows top to bottom) as a PNG file: screenshots of the
// game and of the tests. Safe to call from any thread.

#include <cstdint>
#include <span>
#include <string>

namespace cc {

// False with the reason in *error (when given) if the file cannot be written.
bool writePng(const std::string& path, int width, int height, std::span<const uint8_t> rgba,
              std::string* error = nullptr);

}  // namespace cc
