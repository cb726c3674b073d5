#include "engine/media/decode.h"

#include <algorithm>
#include <array>

#include "engine/media/decoders_internal.h"

namespace cc {

namespace {
bool startsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> sig, size_t at = 0) {
  return bytes.size() >= at + sig.size() && std::equal(sig.begin(), sig.end(), bytes.begin() + long(at));
}
}  // namespace

Decoded<Picture> decodePicture(std::span<const uint8_t> bytes, std::string name) {
  if (startsWith(bytes, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}))
    return detail::decodePng(bytes, std::move(name));
  if (startsWith(bytes, {0xff, 0xd8, 0xff})) return detail::decodeJpeg(bytes, std::move(name));
  return detail::decodeFailure<Picture>(name, "not a PNG or JPEG picture");
}

Decoded<SoundClip> decodeSoundClip(std::span<const uint8_t> bytes, std::string name) {
  if (startsWith(bytes, {'R', 'I', 'F', 'F'}) && startsWith(bytes, {'W', 'A', 'V', 'E'}, 8))
    return detail::decodeWav(bytes, std::move(name));
  if (startsWith(bytes, {'O', 'g', 'g', 'S'})) return detail::decodeOgg(bytes, std::move(name));
  return detail::decodeFailure<SoundClip>(name, "not a WAV or OGG sound");
}

}  // namespace cc
