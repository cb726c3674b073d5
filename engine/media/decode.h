#pragma once
// Decoders: bytes in memory to pictures (PNG, JPEG) and sound clips (WAV, OGG).
// They open no window and no audio device, so they run headless and on worker
// threads. They do not read files or fetch addresses; Resources and Web do.
// Threads: every function here is safe to call from any thread.

#include <cstdint>
#include <span>
#include <string>

#include "engine/media/media.h"

namespace cc {

// What a decoder gives back: the value, or null and why.
template <class T>
struct Decoded {
  T value;
  std::string error;  // empty when value is set
  explicit operator bool() const { return value != nullptr; }
};

// Guards against a tiny hostile file that claims a huge size.
inline constexpr int kMaxPictureSide = 8192;
inline constexpr double kMaxClipSeconds = 15 * 60;

// The format is taken from the bytes, not from a file name.
Decoded<Picture> decodePicture(std::span<const uint8_t> bytes, std::string name);
Decoded<SoundClip> decodeSoundClip(std::span<const uint8_t> bytes, std::string name);

}  // namespace cc
