#include <SDL.h>

#include <cstring>
#include <memory>

#include "engine/media/decoders_internal.h"

namespace cc::detail {

namespace {
struct WavBuffer {
  void operator()(Uint8* p) const { SDL_FreeWAV(p); }
};
}  // namespace

// SDL reads every WAV flavour (PCM, float, ADPCM) without an audio device; the
// converter then brings it to 16-bit samples at the file's own rate.
Decoded<SoundClip> decodeWav(std::span<const uint8_t> bytes, std::string name) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) return decodeFailure<SoundClip>(name, SDL_GetError());
  SDL_AudioSpec spec{};
  Uint8* raw = nullptr;
  Uint32 rawLength = 0;
  if (!SDL_LoadWAV_RW(rw, 1, &spec, &raw, &rawLength)) return decodeFailure<SoundClip>(name, SDL_GetError());
  std::unique_ptr<Uint8, WavBuffer> owner(raw);
  if (spec.channels == 0 || spec.freq <= 0) return decodeFailure<SoundClip>(name, "no channels");

  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, spec.channels, spec.freq) < 0)
    return decodeFailure<SoundClip>(name, SDL_GetError());
  std::vector<uint8_t> work(size_t(rawLength) * size_t(cvt.len_mult));
  std::memcpy(work.data(), raw, rawLength);
  if (cvt.needed) {
    cvt.buf = work.data();
    cvt.len = int(rawLength);
    if (SDL_ConvertAudio(&cvt) < 0) return decodeFailure<SoundClip>(name, SDL_GetError());
    work.resize(size_t(cvt.len_cvt));
  }

  auto clip = std::make_shared<SoundClipData>();
  clip->name = std::move(name);
  clip->sampleRate = spec.freq;
  clip->channels = spec.channels;
  clip->samples.resize(work.size() / sizeof(int16_t));
  std::memcpy(clip->samples.data(), work.data(), clip->samples.size() * sizeof(int16_t));
  return {std::move(clip), {}};
}

}  // namespace cc::detail
