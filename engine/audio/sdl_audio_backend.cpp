/*
 * Plays each voice by converting its clip to the device's format and putting the result on a mixer
 * channel. Voices and channels name each other, and both sides must be kept in step whenever a
 * channel is taken or given up. Volume and pause act on the running channel, while a new pitch or
 * loop setting restarts the voice at its counted position. Regular updates are needed: they
 * advance positions, drop ended voices and begin the full loop after a partial first pass.
 */
#include "engine/audio/sdl_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace cc {

namespace {
constexpr int kFirstChannels = 32;
constexpr int kMostChannels = 256;
}  // namespace

struct SdlAudioBackend::Pcm {
  std::vector<Uint8> bytes;
  // Declared after the bytes so that it is destroyed before them: the chunk points into that
  // memory.
  std::unique_ptr<Mix_Chunk, void (*)(Mix_Chunk*)> chunk{nullptr, Mix_FreeChunk};  // does not own `bytes`
};

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open(std::string& error) {
  std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("audio: ") + SDL_GetError();
    return nullptr;
  }
  // The two flags record how far opening got, so an early return lets the destructor undo just the
  // steps that succeeded.
  b->subsystem_ = true;
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    error = std::string("audio device: ") + Mix_GetError();
    return nullptr;
  }
  b->mixer_ = true;
  // The device may grant another format than the one asked for; conversions must aim at what it
  // really uses.
  Mix_QuerySpec(&b->frequency_, &b->format_, &b->channels_);
  Mix_AllocateChannels(kFirstChannels);
  b->channelOwner_.assign(kFirstChannels, 0);
  return b;
}

SdlAudioBackend::~SdlAudioBackend() {
  if (mixer_) {
    // Silence comes first, so the mixer's thread stops reading the audio; then the chunks are
    // freed while the mixer is still open.
    Mix_HaltChannel(-1);
    voices_.clear();
    cache_.clear();
    Mix_CloseAudio();
  }
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Gives the clip from `startAt` to its end in the device's format, or null when nothing is left or
// the conversion fails. Pitch works by declaring a false source rate: a 44100 Hz clip at pitch 2
// is passed off as 88200 Hz and comes out half as long. Only conversions of the whole clip are
// shared through the cache.
std::shared_ptr<SdlAudioBackend::Pcm> SdlAudioBackend::convert(const SoundClip& clip, float pitch, double startAt) {
  size_t frames = clip->samples.size() / size_t(clip->channels);
  size_t first = std::min(frames, size_t(std::max(0.0, startAt) * clip->sampleRate));
  bool whole = first == 0;
  // An address can be reused after its clip is freed, so an entry counts only while its weak
  // reference to the clip has not expired.
  auto key = std::make_pair(static_cast<const void*>(clip.get()), pitch);
  if (whole)
    if (auto it = cache_.find(key); it != cache_.end() && !it->second.first.expired())
      if (auto pcm = it->second.second.lock()) return pcm;

  // Resampling from rate × pitch plays the clip faster (higher) or slower (lower).
  int from = std::max(1, int(std::lround(clip->sampleRate * double(pitch))));
  std::unique_ptr<SDL_AudioStream, void (*)(SDL_AudioStream*)> stream(
      SDL_NewAudioStream(AUDIO_S16SYS, Uint8(clip->channels), from, format_, Uint8(channels_), frequency_),
      SDL_FreeAudioStream);
  if (!stream) return nullptr;
  const int16_t* data = clip->samples.data() + first * size_t(clip->channels);
  size_t bytes = (frames - first) * size_t(clip->channels) * sizeof(int16_t);
  // The flush pushes out samples the resampler still holds back; without it the end of the clip
  // could be missing.
  if (bytes == 0 || SDL_AudioStreamPut(stream.get(), data, int(bytes)) != 0 || SDL_AudioStreamFlush(stream.get()) != 0)
    return nullptr;
  auto pcm = std::make_shared<Pcm>();
  pcm->bytes.resize(size_t(SDL_AudioStreamAvailable(stream.get())));
  int got = SDL_AudioStreamGet(stream.get(), pcm->bytes.data(), int(pcm->bytes.size()));
  if (got <= 0) return nullptr;
  pcm->bytes.resize(size_t(got));
  // The chunk keeps this pointer and length, so the bytes must have their final size by now.
  pcm->chunk.reset(Mix_QuickLoad_RAW(pcm->bytes.data(), Uint32(pcm->bytes.size())));
  if (!pcm->chunk) return nullptr;
  if (whole) {
    // The cache holds weak references only, so voices decide how long audio lives; this sweep
    // keeps dead entries from piling up.
    std::erase_if(cache_, [](const auto& e) { return e.second.first.expired() || e.second.second.expired(); });
    cache_[key] = {clip, pcm};
  }
  return pcm;
}

// On failure the voice's old sound is already gone, so the caller must drop the voice.
bool SdlAudioBackend::start(VoiceId id, Voice& v, double at) {
  double length = v.clip->length();
  at = std::clamp(at, 0.0, length);
  release(v);
  v.pcm = convert(v.clip, v.settings.pitch, at);
  if (!v.pcm) return false;
  // The converted audio holds only the tail here, and looping it would repeat the tail. A 10 s
  // clip started at 7 s plays its last 3 s once, then update starts it again from 0 as an endless
  // loop.
  v.loopAfterTail = v.settings.loop && at > 0;
  int loops = v.settings.loop && !v.loopAfterTail ? -1 : 0;
  int channel = Mix_PlayChannel(-1, v.pcm->chunk.get(), loops);
  // Doubles the channels from 32 up to 256 at most, trying again after each step.
  while (channel < 0 && int(channelOwner_.size()) < kMostChannels) {  // every channel busy: add some
    int n = int(channelOwner_.size()) * 2;
    Mix_AllocateChannels(n);
    channelOwner_.resize(size_t(n), 0);
    channel = Mix_PlayChannel(-1, v.pcm->chunk.get(), loops);
  }
  if (channel < 0) return false;
  // A channel that was free again may still name the voice that ended on it.
  if (VoiceId old = channelOwner_[size_t(channel)]; old && old != id)
    if (auto it = voices_.find(old); it != voices_.end() && it->second.channel == channel) it->second.channel = -1;
  channelOwner_[size_t(channel)] = id;
  v.channel = channel;
  v.position = at;
  // A channel keeps the volume of whatever it played before, so it is set on every start.
  Mix_Volume(channel, int(std::lround(std::clamp(v.settings.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  if (v.paused) Mix_Pause(channel);
  return true;
}

// Halts before letting go of the audio, as the mixer may still be reading it. A voice whose
// channel was taken over has had its channel set to -1 by start, so the new sound is not cut off.
void SdlAudioBackend::release(Voice& v) {
  if (v.channel >= 0) {
    Mix_HaltChannel(v.channel);
    channelOwner_[size_t(v.channel)] = 0;
    v.channel = -1;
  }
  v.pcm.reset();
}

VoiceId SdlAudioBackend::play(const SoundClip& clip, const VoiceSettings& settings) {
  if (!clip || clip->channels <= 0 || clip->sampleRate <= 0 || clip->length() <= 0) return 0;
  VoiceId id = next_++;
  Voice v;
  v.clip = clip;
  v.settings = settings;
  // A pitch of zero or less falls back to normal speed here, whereas setPitch ignores such a
  // value.
  v.settings.pitch = settings.pitch > 0 ? settings.pitch : 1.0f;
  if (!start(id, v, settings.startAt)) {
    release(v);
    return 0;
  }
  voices_.emplace(id, std::move(v));
  return id;
}

void SdlAudioBackend::stop(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  release(it->second);
  voices_.erase(it);
}

void SdlAudioBackend::setPaused(VoiceId voice, bool paused) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || it->second.paused == paused) return;
  it->second.paused = paused;
  if (it->second.channel >= 0) paused ? Mix_Pause(it->second.channel) : Mix_Resume(it->second.channel);
}

void SdlAudioBackend::setVolume(VoiceId voice, float volume) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  it->second.settings.volume = volume;
  if (it->second.channel >= 0)
    Mix_Volume(it->second.channel, int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

// Speed is part of the converted audio, so a change converts the rest of the clip anew.
// Conversions from mid-clip are not cached, which makes a pitch that changes every frame costly.
void SdlAudioBackend::setPitch(VoiceId voice, float pitch) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || pitch <= 0 || it->second.settings.pitch == pitch) return;
  it->second.settings.pitch = pitch;
  if (!start(voice, it->second, it->second.position)) stop(voice);  // resampled from where it is
}

void SdlAudioBackend::setLoop(VoiceId voice, bool loop) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || it->second.settings.loop == loop) return;
  it->second.settings.loop = loop;
  if (!start(voice, it->second, it->second.position)) stop(voice);  // the mixer fixes loops at the start
}

double SdlAudioBackend::position(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? 0.0 : it->second.position;
}

void SdlAudioBackend::update(double realSeconds) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    VoiceId id = it->first;
    Voice& v = it->second;
    double length = v.clip->length();
    // Mix_Playing also counts paused channels, so a paused voice is not taken for an ended one.
    bool sounding = v.channel >= 0 && Mix_Playing(v.channel) && channelOwner_[size_t(v.channel)] == id;
    if (!sounding && v.loopAfterTail) {
      v.settings.startAt = 0;
      // Starting over adds or removes no entry in the voice table, so the iterator stays valid.
      sounding = start(id, v, 0);
    } else if (!sounding) {
      release(v);
      it = voices_.erase(it);
      continue;
    } else if (!v.paused) {
      // The mixer does not report where a channel is: count along with the clock.
      v.position += realSeconds * v.settings.pitch;
      // The clock can run ahead of the device: a voice that does not loop waits at its full length
      // until its channel ends.
      if (v.position >= length) v.position = v.settings.loop ? std::fmod(v.position, length) : length;
    }
    if (!sounding) {
      release(v);
      it = voices_.erase(it);
      continue;
    }
    ++it;
  }
}

}  // namespace cc
