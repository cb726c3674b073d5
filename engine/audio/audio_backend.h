#pragma once
// The seam between the game's audio sources and a sound device. A backend
// plays voices: one clip each, with a volume, a pitch (1 is the clip's own
// speed and key), looping or not, paused or not. Voice ids are never reused
// by one backend; an id that ended or was stopped reads as not playing.
// Main thread only.

#include <cstdint>

#include "engine/media/media.h"

namespace cc {

using VoiceId = uint64_t;  // 0: no voice

struct VoiceSettings {
  float volume = 1;  // 0 … 1, the listener's volume already applied
  float pitch = 1;   // > 0
  bool loop = false;
  double startAt = 0;  // seconds into the clip
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts a voice; 0 when it cannot (no device, no free channel, an empty clip).
  virtual VoiceId play(const SoundClip& clip, const VoiceSettings& settings) = 0;
  virtual void stop(VoiceId voice) = 0;
  virtual void setPaused(VoiceId voice, bool paused) = 0;
  virtual void setVolume(VoiceId voice, float volume) = 0;
  virtual void setPitch(VoiceId voice, float pitch) = 0;
  virtual void setLoop(VoiceId voice, bool loop) = 0;
  // Started and neither ended nor stopped (a paused voice still counts).
  virtual bool isActive(VoiceId voice) const = 0;
  // Seconds into the clip (0 for a voice that is not active).
  virtual double position(VoiceId voice) const = 0;
  // Once a frame with the frame's real time: voices that reached their end are retired here.
  virtual void update(double realSeconds) = 0;
};

}  // namespace cc
