#pragma once
// One function per format; decode.cpp picks by the bytes' signature.

#include "engine/media/decode.h"

namespace cc::detail {

Decoded<Picture> decodePng(std::span<const uint8_t> bytes, std::string name);
Decoded<Picture> decodeJpeg(std::span<const uint8_t> bytes, std::string name);
Decoded<SoundClip> decodeWav(std::span<const uint8_t> bytes, std::string name);
Decoded<SoundClip> decodeOgg(std::span<const uint8_t> bytes, std::string name);

template <class T>
Decoded<T> decodeFailure(const std::string& name, const std::string& why) {
  return {nullptr, (name.empty() ? std::string("data") : name) + ": " + why};
}

}  // namespace cc::detail
