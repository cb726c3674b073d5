#pragma once
// Sound for the game: the engine's audio backend and the listener's volume,
// which scales every audio source. Audio sources (audio_source.h) play clips
// through it. Not a mixer or a music player of its own: the backend mixes.
//
// The null backend is the default (tests, headless runs); the desktop
// frontend installs a device backend with setBackend(). The backend is
// updated at the start of each frame. Main thread only.

#include <cstdint>
#include <memory>

#include "engine/audio/audio_backend.h"
#include "engine/signal.h"

namespace cc {

class Engine;

// Sources play on a channel whose volume the player sets: music apart from
// the game's sounds.
enum class AudioChannel : uint8_t { Effects, Music };

class Audio {
 public:
  explicit Audio(Engine& engine);
  Audio(const Audio&) = delete;  // listens to its engine's frames
  Audio& operator=(const Audio&) = delete;

  AudioBackend& backend() { return *backend_; }
  // Replaces the backend; what the old one played is dropped with it.
  void setBackend(std::unique_ptr<AudioBackend> backend);
  // Bumped by setBackend: voice ids of an older generation are meaningless.
  uint64_t generation() const { return generation_; }

  // 0 … 1, applied on top of each source's own volume.
  float listenerVolume() const { return listenerVolume_; }
  void setListenerVolume(float volume);
  // 0 … 1 per channel, applied with the listener's volume.
  float channelVolume(AudioChannel channel) const { return channelVolume_[size_t(channel)]; }
  void setChannelVolume(AudioChannel channel, float volume);

 private:
  Engine& engine_;
  std::unique_ptr<AudioBackend> backend_;
  uint64_t generation_ = 0;
  float listenerVolume_ = 1;
  float channelVolume_[2] = {1, 1};
  Connection frameHook_;
};

}  // namespace cc
