#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/engine.h"

namespace cc {

void AudioSource::describe(Describe<AudioSource>& d) {
  d.name("AudioSource")
      .field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("loop", &AudioSource::loop)
      .field("playOnStart", &AudioSource::playOnStart)
      .field("channel", &AudioSource::channel)
      .method("Play", &AudioSource::play)
      .method("Stop", &AudioSource::stop)
      .method("Pause", &AudioSource::pause)
      .method("Unpause", &AudioSource::unpause);
}

Audio& AudioSource::audio() const { return engine().service<Audio>(); }

bool AudioSource::active(VoiceId voice) const {
  return voice != 0 && generation_ == audio().generation() && audio().backend().isActive(voice);
}

float AudioSource::effectiveVolume(float scale) const {
  return std::clamp(volume * scale, 0.0f, 1.0f) * audio().listenerVolume() * audio().channelVolume(channel);
}

void AudioSource::dropVoicesOfAnOldBackend() {
  if (generation_ == audio().generation()) return;
  voice_ = 0;
  oneShots_.clear();
  generation_ = audio().generation();
}

void AudioSource::startClip(double at) {
  dropVoicesOfAnOldBackend();
  AudioBackend& b = audio().backend();
  if (voice_) b.stop(voice_);
  voice_ = 0;
  if (!clip) return;
  pushedVolume_ = effectiveVolume(1);
  pushedPitch_ = pitch;
  pushedLoop_ = loop;
  voice_ = b.play(clip, {pushedVolume_, pitch, loop, at});
  if (!voice_)
    engine().log().warning(label() + ": cannot play '" + clip->name + "'");
  else if (paused_)
    b.setPaused(voice_, true);
}

void AudioSource::play() {
  paused_ = false;
  startClip(startAt_);
  startAt_ = 0;
}

void AudioSource::stop() {
  paused_ = false;
  startAt_ = 0;
  if (!voice_ && oneShots_.empty()) return;  // nothing to silence (and no need to make the audio service)
  dropVoicesOfAnOldBackend();
  AudioBackend& b = audio().backend();
  if (voice_) b.stop(voice_);
  for (auto& s : oneShots_) b.stop(s.voice);
  voice_ = 0;
  oneShots_.clear();
}

void AudioSource::pause() {
  dropVoicesOfAnOldBackend();
  paused_ = true;
  AudioBackend& b = audio().backend();
  if (voice_) b.setPaused(voice_, true);
  for (auto& s : oneShots_) b.setPaused(s.voice, true);
}

void AudioSource::unpause() {
  dropVoicesOfAnOldBackend();
  paused_ = false;
  AudioBackend& b = audio().backend();
  if (voice_) b.setPaused(voice_, false);
  for (auto& s : oneShots_) b.setPaused(s.voice, false);
}

void AudioSource::playOneShot(const SoundClip& shot, float volumeScale) {
  if (!shot) return;
  dropVoicesOfAnOldBackend();
  VoiceId v = audio().backend().play(shot, {effectiveVolume(volumeScale), pitch, false, 0});
  if (!v)
    engine().log().warning(label() + ": cannot play '" + shot->name + "'");
  else
    oneShots_.push_back({v, volumeScale});
}

bool AudioSource::isPlaying() const {
  if (paused_) return false;
  return active(voice_) || std::any_of(oneShots_.begin(), oneShots_.end(), [&](auto& s) { return active(s.voice); });
}

bool AudioSource::clipActive() const { return active(voice_); }

double AudioSource::time() const { return active(voice_) ? audio().backend().position(voice_) : startAt_; }

void AudioSource::setTime(double seconds) {
  seconds = std::max(0.0, seconds);
  if (active(voice_))
    startClip(seconds);
  else
    startAt_ = seconds;
}

void AudioSource::onStart() {
  if (playOnStart) play();
}

void AudioSource::onLateFrame() {
  // A looping clip (music) carries over to a new backend, from its start.
  bool carryLoop = generation_ != audio().generation() && voice_ != 0 && loop && !paused_;
  dropVoicesOfAnOldBackend();
  if (carryLoop) startClip(0);
  AudioBackend& b = audio().backend();
  std::erase_if(oneShots_, [&](const OneShot& s) { return !b.isActive(s.voice); });
  if (voice_ && !b.isActive(voice_)) voice_ = 0;
  float v = effectiveVolume(1);
  if (v == pushedVolume_ && pitch == pushedPitch_ && loop == pushedLoop_) return;
  if (voice_) {
    if (v != pushedVolume_) b.setVolume(voice_, v);
    if (pitch != pushedPitch_) b.setPitch(voice_, pitch);
    if (loop != pushedLoop_) b.setLoop(voice_, loop);
  }
  for (auto& s : oneShots_) {
    b.setVolume(s.voice, effectiveVolume(s.scale));
    b.setPitch(s.voice, pitch);
  }
  pushedVolume_ = v;
  pushedPitch_ = pitch;
  pushedLoop_ = loop;
}

void AudioSource::onDisable() { stop(); }

}  // namespace cc
