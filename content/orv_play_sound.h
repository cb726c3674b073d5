#pragma once
// OrvPlaySound: plays one sound once on the audio source of the object tagged
// `soundSourceTag`, over whatever that source plays; bound to buttons or played
// when the scene starts. Not for music (OrvGlobalMusic). Main thread only.

#include <string>

#include "engine/engine.h"
#include "engine/media/media.h"

namespace cc {

class OrvPlaySound : public Component {
 public:
  SoundClip sound;
  std::string soundSourceTag = "Sound";
  bool playOnStart = true;

  void onStart() override;
  void PlaySound();
  static void describe(Describe<OrvPlaySound>& d);
};

// Plays `clip` once on the audio source of `source`; nothing when either is missing.
void playOneShotOn(Node* source, const SoundClip& clip);

}  // namespace cc
