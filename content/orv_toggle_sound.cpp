#include "content/orv_toggle_sound.h"

#include "engine/audio/audio_source.h"
#include "engine/store/preferences.h"
#include "engine/ui/ui.h"

namespace cc {

void OrvToggleSound::describe(Describe<OrvToggleSound>& d) {
  d.name("OrvToggleSound")
      .field("soundObjectTag", &OrvToggleSound::soundObjectTag)
      .field("soundObject", &OrvToggleSound::soundObject)
      .field("playerPref", &OrvToggleSound::playerPref)
      .field("currentState", &OrvToggleSound::currentState)
      .field("volumeOn", &OrvToggleSound::volumeOn)
      .field("volumeOff", &OrvToggleSound::volumeOff)
      .field("captionOn", &OrvToggleSound::captionOn)
      .field("captionOff", &OrvToggleSound::captionOff)
      .method("ToggleSound", &OrvToggleSound::ToggleSound)
      .method("SetSound", &OrvToggleSound::SetSound)
      .method("StartSound", &OrvToggleSound::StartSound);
}

void OrvToggleSound::findSoundObject() {
  if (!soundObject && !soundObjectTag.empty()) soundObject = engine().findWithTag(soundObjectTag);
}

void OrvToggleSound::onCreate() {
  findSoundObject();
  float fallback = currentState;
  if (soundObject)
    if (auto* audio = soundObject->get<AudioSource>()) fallback = audio->volume;
  currentState = engine().service<Preferences>().getFloat(playerPref, fallback);
  SetSound();
}

void OrvToggleSound::SetSound() {
  findSoundObject();
  engine().service<Preferences>().setFloat(playerPref, currentState);
  const bool on = currentState == volumeOn;
  if (auto* image = get<Image>()) image->color.a = on ? 1.0f : 0.5f;
  if (Node* caption = node().find("Text"); caption && !(on ? captionOn : captionOff).empty())
    if (auto* text = caption->get<Text>()) text->text = on ? captionOn : captionOff;
  if (soundObject)
    if (auto* audio = soundObject->get<AudioSource>()) audio->volume = currentState;
}

void OrvToggleSound::ToggleSound() {
  currentState = currentState == volumeOn ? volumeOff : volumeOn;
  SetSound();
  // The player's choice is written now: a crash or a killed app keeps it.
  engine().service<Preferences>().flush();
}

void OrvToggleSound::StartSound() {
  if (soundObject)
    if (auto* audio = soundObject->get<AudioSource>()) audio->play();
}

}  // namespace cc
