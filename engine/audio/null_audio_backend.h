#pragma once
// A backend without a device, for tests and headless runs: it records every
// voice it was asked to play and moves their play positions on with real
// time, so a clip ends (and stops counting as playing) when its length has
// passed. Main thread only.

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace cc {

class NullAudioBackend : public AudioBackend {
 public:
  struct Played {
    VoiceId voice;
    SoundClip clip;
    std::string name;  // the clip's name
    VoiceSettings settings;
  };
  struct Voice {
    SoundClip clip;
    VoiceSettings settings;
    double position = 0;
    bool paused = false;
  };

  VoiceId play(const SoundClip& clip, const VoiceSettings& settings) override;
  void stop(VoiceId voice) override { voices_.erase(voice); }
  void setPaused(VoiceId voice, bool paused) override;
  void setVolume(VoiceId voice, float volume) override;
  void setPitch(VoiceId voice, float pitch) override;
  void setLoop(VoiceId voice, bool loop) override;
  bool isActive(VoiceId voice) const override { return voices_.count(voice) > 0; }
  double position(VoiceId voice) const override;
  void update(double realSeconds) override;

  // The voices started, oldest first: the last kPlayedKept of them (a long run without a
  // sound device must not grow without end).
  static constexpr size_t kPlayedKept = 4096;
  const std::deque<Played>& played() const { return played_; }
  // A voice that is still active; null otherwise.
  const Voice* voice(VoiceId id) const;
  size_t activeVoices() const { return voices_.size(); }

 private:
  std::deque<Played> played_;
  std::unordered_map<VoiceId, Voice> voices_;
  VoiceId next_ = 1;
};

}  // namespace cc
