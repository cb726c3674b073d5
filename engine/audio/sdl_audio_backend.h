#pragma once
// The desktop's audio backend: voices on SDL_mixer channels. Clips are
// converted once to the device's format (pitch by resampling: speed and key
// move together) and kept while any voice plays them. It also runs with
// SDL_AUDIODRIVER=dummy, which plays into nothing at the device's pace.
//
// The mixer is a device of the process: open one of these at a time.
// Main thread only (the mixer's own thread only reads the converted audio).

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace cc {

class SdlAudioBackend : public AudioBackend {
 public:
  // Opens the default device; null, with the reason in `error`, when there is none.
  static std::unique_ptr<SdlAudioBackend> open(std::string& error);
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;  // owns the audio device
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  VoiceId play(const SoundClip& clip, const VoiceSettings& settings) override;
  void stop(VoiceId voice) override;
  void setPaused(VoiceId voice, bool paused) override;
  void setVolume(VoiceId voice, float volume) override;
  void setPitch(VoiceId voice, float pitch) override;
  void setLoop(VoiceId voice, bool loop) override;
  bool isActive(VoiceId voice) const override { return voices_.count(voice) > 0; }
  double position(VoiceId voice) const override;
  void update(double realSeconds) override;

  struct Pcm;  // converted audio and the mixer's chunk over it

 private:
  struct Voice {
    SoundClip clip;
    VoiceSettings settings;
    std::shared_ptr<Pcm> pcm;
    int channel = -1;
    double position = 0;
    bool paused = false;
    bool loopAfterTail = false;  // a loop started mid-clip: the whole clip loops once the tail ends
  };
  SdlAudioBackend() = default;
  std::shared_ptr<Pcm> convert(const SoundClip& clip, float pitch, double startAt);
  bool start(VoiceId id, Voice& v, double at);  // (re)starts a voice at a clip position
  void release(Voice& v);

  int frequency_ = 0, channels_ = 0;
  unsigned short format_ = 0;
  bool subsystem_ = false, mixer_ = false;
  std::unordered_map<VoiceId, Voice> voices_;
  std::vector<VoiceId> channelOwner_;
  std::map<std::pair<const void*, float>, std::pair<std::weak_ptr<const SoundClipData>, std::weak_ptr<Pcm>>> cache_;
  VoiceId next_ = 1;
};

}  // namespace cc
