#include "content/orv_play_sound.h"

#include "engine/audio/audio_source.h"

namespace cc {

void playOneShotOn(Node* source, const SoundClip& clip) {
  if (!source || !clip) return;
  if (auto* audio = source->get<AudioSource>()) audio->playOneShot(clip);
}

void OrvPlaySound::describe(Describe<OrvPlaySound>& d) {
  d.name("OrvPlaySound")
      .field("sound", &OrvPlaySound::sound)
      .field("soundSourceTag", &OrvPlaySound::soundSourceTag)
      .field("playOnStart", &OrvPlaySound::playOnStart)
      .method("PlaySound", &OrvPlaySound::PlaySound);
}

void OrvPlaySound::onStart() {
  if (playOnStart) PlaySound();
}

void OrvPlaySound::PlaySound() {
  if (soundSourceTag.empty() || !sound) return;
  playOneShotOn(engine().findWithTag(soundSourceTag), sound);
}

}  // namespace cc
