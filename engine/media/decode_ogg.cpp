#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "engine/media/decoders_internal.h"

namespace cc::detail {

namespace {

// vorbisfile reads through these callbacks from the bytes in memory.
struct MemoryStream {
  std::span<const uint8_t> bytes;
  size_t at = 0;
};

size_t readStream(void* into, size_t size, size_t count, void* source) {
  auto& s = *static_cast<MemoryStream*>(source);
  size_t n = std::min(size * count, s.bytes.size() - s.at);
  std::memcpy(into, s.bytes.data() + s.at, n);
  s.at += n;
  return size ? n / size : 0;
}

int seekStream(void* source, ogg_int64_t offset, int whence) {
  auto& s = *static_cast<MemoryStream*>(source);
  ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(s.at) : ogg_int64_t(s.bytes.size());
  ogg_int64_t to = base + offset;
  if (to < 0 || to > ogg_int64_t(s.bytes.size())) return -1;
  s.at = size_t(to);
  return 0;
}

long tellStream(void* source) { return long(static_cast<MemoryStream*>(source)->at); }

struct VorbisFile {
  void operator()(OggVorbis_File* f) const { ov_clear(f); }
};

}  // namespace

Decoded<SoundClip> decodeOgg(std::span<const uint8_t> bytes, std::string name) {
  MemoryStream stream{bytes};
  OggVorbis_File file;
  ov_callbacks callbacks{readStream, seekStream, nullptr, tellStream};
  if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) != 0)
    return decodeFailure<SoundClip>(name, "not a Vorbis stream");
  std::unique_ptr<OggVorbis_File, VorbisFile> owner(&file);

  vorbis_info* info = ov_info(&file, -1);
  if (!info || info->channels <= 0 || info->rate <= 0) return decodeFailure<SoundClip>(name, "no channels");
  auto clip = std::make_shared<SoundClipData>();
  clip->name = std::move(name);
  clip->channels = info->channels;
  clip->sampleRate = int(info->rate);
  const size_t maxSamples = size_t(kMaxClipSeconds * double(info->rate)) * size_t(info->channels);

  constexpr int bigEndian = std::endian::native == std::endian::big ? 1 : 0;
  char buffer[16384];
  for (;;) {
    int section = 0;
    long got = ov_read(&file, buffer, sizeof buffer, bigEndian, 2, 1, &section);
    if (got == 0) break;
    if (got < 0) return decodeFailure<SoundClip>(clip->name, "damaged Vorbis data");
    vorbis_info* now = ov_info(&file, section);
    if (!now || now->channels != clip->channels || now->rate != info->rate)
      return decodeFailure<SoundClip>(clip->name, "chained streams of different formats");
    size_t at = clip->samples.size();
    if (at + size_t(got) / 2 > maxSamples) return decodeFailure<SoundClip>(clip->name, "sound too long");
    clip->samples.resize(at + size_t(got) / 2);
    std::memcpy(clip->samples.data() + at, buffer, size_t(got) / 2 * 2);
  }
  return {std::move(clip), {}};
}

}  // namespace cc::detail
