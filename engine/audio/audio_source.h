#pragma once
// A component that plays sound clips: its own clip (play, stop, pause, loop,
// a play position) and any number of one-shots over it. Volume, pitch and
// loop may change while it plays; the change is heard from the end of the
// frame. Disabling or destroying the source silences it. Main thread only.

#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_backend.h"
#include "engine/component.h"
#include "engine/media/media.h"

namespace cc {

class AudioSource : public Component {
 public:
  AudioSource() = default;
  // A copy has the settings, not the voices.
  AudioSource(const AudioSource& o)
      : Component(o),
        clip(o.clip),
        volume(o.volume),
        pitch(o.pitch),
        loop(o.loop),
        playOnStart(o.playOnStart),
        channel(o.channel) {}

  SoundClip clip;
  float volume = 1;  // 0 … 1
  float pitch = 1;   // speed and key together; 1 is the clip as recorded
  bool loop = false;
  bool playOnStart = false;
  AudioChannel channel = AudioChannel::Effects;

  // Plays `clip` from the start (or from the position set with setTime),
  // replacing what the clip voice played; one-shots go on.
  void play();
  // Stops the clip and every one-shot.
  void stop();
  void pause();
  void unpause();
  bool paused() const { return paused_; }
  // Plays a clip once over whatever plays, at volume × volumeScale; it
  // follows the source's volume, pitch and pause, not its loop.
  void playOneShot(const SoundClip& clip, float volumeScale = 1);
  // The clip or a one-shot is sounding (not paused).
  bool isPlaying() const;
  // The clip itself is playing or paused mid-way.
  bool clipActive() const;
  // Seconds into the clip; setting it while the clip plays jumps there.
  double time() const;
  void setTime(double seconds);

  void onStart() override;
  void onLateFrame() override;
  void onDisable() override;
  static void describe(Describe<AudioSource>& d);

 private:
  struct OneShot {
    VoiceId voice;
    float scale;
  };
  class Audio& audio() const;
  bool active(VoiceId voice) const;
  float effectiveVolume(float scale) const;
  void dropVoicesOfAnOldBackend();
  void startClip(double at);

  VoiceId voice_ = 0;
  std::vector<OneShot> oneShots_;
  uint64_t generation_ = 0;  // of the backend the voices belong to
  float pushedVolume_ = 0, pushedPitch_ = 1;
  bool pushedLoop_ = false;
  double startAt_ = 0;
  bool paused_ = false;
};

}  // namespace cc
