#pragma once
// Pictures and sound clips: decoded, in memory, shared by handle. A picture
// is RGBA8 pixels, top row first; a clip is interleaved 16-bit samples. Both
// are immutable once made, so one can be shown or played in many places.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cc {

struct PictureData {
  std::string name;  // resource name or web address it came from
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes
};
using Picture = std::shared_ptr<const PictureData>;

struct SoundClipData {
  std::string name;
  int sampleRate = 44100;
  int channels = 2;
  std::vector<int16_t> samples;  // interleaved
  double length() const {
    return channels > 0 && sampleRate > 0 ? double(samples.size()) / channels / sampleRate : 0.0;
  }
};
using SoundClip = std::shared_ptr<const SoundClipData>;

}  // namespace cc
