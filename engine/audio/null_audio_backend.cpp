/*
 * Simulates playback with a table of voices and a clock: playing adds an entry, the setters edit
 * it in place, and each update moves it on and drops it once its clip is over. Setters ignore an
 * id that is no longer in the table.
 */
#include "engine/audio/null_audio_backend.h"

#include <algorithm>
#include <cmath>

namespace cc {

VoiceId NullAudioBackend::play(const SoundClip& clip, const VoiceSettings& settings) {
  if (!clip || clip->length() <= 0) return 0;
  VoiceId id = next_++;
  // The record keeps the settings as they were given; later setter calls change only the live
  // voice.
  played_.push_back({id, clip, clip->name, settings});
  if (played_.size() > kPlayedKept) played_.pop_front();
  voices_[id] = Voice{clip, settings, std::max(0.0, settings.startAt), false};
  return id;
}

void NullAudioBackend::setPaused(VoiceId voice, bool paused) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = paused;
}

void NullAudioBackend::setVolume(VoiceId voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.settings.volume = volume;
}

void NullAudioBackend::setPitch(VoiceId voice, float pitch) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.settings.pitch = pitch;
}

void NullAudioBackend::setLoop(VoiceId voice, bool loop) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.settings.loop = loop;
}

double NullAudioBackend::position(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? 0.0 : it->second.position;
}

const NullAudioBackend::Voice* NullAudioBackend::voice(VoiceId id) const {
  auto it = voices_.find(id);
  return it == voices_.end() ? nullptr : &it->second;
}

void NullAudioBackend::update(double realSeconds) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    double length = v.clip->length();
    // Half a second at pitch 2 moves the position by one second; a negative pitch holds it still.
    if (!v.paused) v.position += realSeconds * std::max(0.0f, v.settings.pitch);
    if (v.position >= length && !v.settings.loop) {
      it = voices_.erase(it);
      continue;
    }
    // One long step may pass the end more than once: 5.5 s into a 2 s clip becomes 1.5 s.
    if (v.position >= length) v.position = std::fmod(v.position, length);
    ++it;
  }
}

}  // namespace cc
