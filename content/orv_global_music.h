#pragma once
// OrvGlobalMusic: the music of the quiz scenes, carried over scene loads. Each
// music object (tagged "Music", with an audio source) survives the loads after
// its scene starts. When a later scene brings its own music object, the newcomer
// either goes at once (same clip: the old music plays on untouched) or the two
// cross-fade in one second and the old object goes.
//
// Not a playlist or a mixer: the audio source plays, the backend mixes.
// Main thread only.

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/engine.h"

namespace cc {

class OrvGlobalMusic : public Component {
 public:
  std::string musicTag = "Music";
  float instanceTime = 0;  // seconds this object has existed
  std::vector<Ref<Node>> musicObjects;
  Ref<AudioSource> firstMusicObject;   // the older music, fading out
  Ref<AudioSource> secondMusicObject;  // the newer music, fading in

  void onCreate() override;
  void onEnable() override;
  void onStart() override;
  void onFrame() override;
  Routine CrossFade();
  static void describe(Describe<OrvGlobalMusic>& d);

  // Seconds left of a running cross-fade (1 at its start).
  float fadeTimeLeft() const { return fadeLeft_; }

 private:
  float fadeLeft_ = 0;
  bool fadePending_ = false;
};

}  // namespace cc
