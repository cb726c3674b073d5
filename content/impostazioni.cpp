#include "content/impostazioni.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animation.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/store/preferences.h"
#include "engine/ui/ui.h"

namespace cc {

namespace {

constexpr const char* kMusicKey = "VolumeMusica";
constexpr const char* kEffectsKey = "VolumeEffetti";
constexpr const char* kTextKey = "DimensioneTesto";
constexpr const char* kMotionKey = "MovimentoRidotto";
constexpr int kTextSizes[] = {100, 125, 150};
constexpr const char* kMouseKey = "SensibilitaMouse";
constexpr const char* kInvertKey = "InvertiY";
constexpr int kMouseSpeeds[] = {50, 75, 100, 150, 200};
constexpr float kPointerSensitivity = 0.1f;  // the pointer axes' own, at 100 %

// Volumes move in whole steps of ten, whatever rounding the float brought.
float tenths(float v) { return std::clamp(std::round(v * 10) / 10, 0.0f, 1.0f); }

std::string percent(float v) { return std::to_string(int(std::lround(v * 100))) + "%"; }

void setText(const Ref<Node>& node, const std::string& text) {
  if (Text* t = node ? node->get<Text>() : nullptr) t->text = text;
}

}  // namespace

PlayerSettings PlayerSettings::read(const Preferences& prefs) {
  PlayerSettings s;
  s.music = tenths(prefs.getFloat(kMusicKey, s.music));
  s.effects = tenths(prefs.getFloat(kEffectsKey, s.effects));
  const int size = prefs.getInt(kTextKey, s.textSize);
  s.textSize = std::find(std::begin(kTextSizes), std::end(kTextSizes), size) != std::end(kTextSizes) ? size : 100;
  s.reducedMotion = prefs.getInt(kMotionKey, 0) != 0;
  const int mouse = prefs.getInt(kMouseKey, s.mouseSpeed);
  s.mouseSpeed =
      std::find(std::begin(kMouseSpeeds), std::end(kMouseSpeeds), mouse) != std::end(kMouseSpeeds) ? mouse : 100;
  s.invertY = prefs.getInt(kInvertKey, 0) != 0;
  return s;
}

void PlayerSettings::write(Preferences& prefs) const {
  prefs.setFloat(kMusicKey, music);
  prefs.setFloat(kEffectsKey, effects);
  prefs.setInt(kTextKey, textSize);
  prefs.setInt(kMotionKey, reducedMotion ? 1 : 0);
  prefs.setInt(kMouseKey, mouseSpeed);
  prefs.setInt(kInvertKey, invertY ? 1 : 0);
}

void PlayerSettings::apply(Engine& engine) const {
  Audio& audio = engine.service<Audio>();
  audio.setChannelVolume(AudioChannel::Music, music);
  audio.setChannelVolume(AudioChannel::Effects, effects);
  engine.service<UIScreen>().textScale = float(textSize) / 100.0f;
  engine.service<MotionSettings>().reduced = reducedMotion;
  Input& input = engine.service<Input>();
  for (const char* axis : {"Mouse X", "Mouse Y"})
    if (AxisSettings* a = input.axisSettings(axis)) a->sensitivity = kPointerSensitivity * float(mouseSpeed) / 100.0f;
  if (AxisSettings* y = input.axisSettings("Mouse Y")) y->invert = invertY;
}

std::string PlayerSettings::summary() const {
  return "musica " + percent(music) + ", effetti " + percent(effects) + ", testo " + std::to_string(textSize) +
         "%, movimento ridotto " + (reducedMotion ? "sì" : "no");
}

void Impostazioni::onCreate() { settings_ = PlayerSettings::read(engine().service<Preferences>()); }

void Impostazioni::Apri() {
  settings_ = PlayerSettings::read(engine().service<Preferences>());
  if (controlsPanel) controlsPanel->setActive(false);
  node().setActive(true);
  show();
}

void Impostazioni::Chiudi() { node().setActive(false); }

void Impostazioni::changeMusic(float by) {
  settings_.music = tenths(settings_.music + by);
  commit();
}

void Impostazioni::changeEffects(float by) {
  settings_.effects = tenths(settings_.effects + by);
  commit();
}

void Impostazioni::CambiaTesto() {
  const int* at = std::find(std::begin(kTextSizes), std::end(kTextSizes), settings_.textSize);
  settings_.textSize = (at == std::end(kTextSizes) || at + 1 == std::end(kTextSizes)) ? kTextSizes[0] : at[1];
  commit();
}

void Impostazioni::CambiaMouse() {
  const int* at = std::find(std::begin(kMouseSpeeds), std::end(kMouseSpeeds), settings_.mouseSpeed);
  settings_.mouseSpeed = (at == std::end(kMouseSpeeds) || at + 1 == std::end(kMouseSpeeds)) ? kMouseSpeeds[0] : at[1];
  commit();
}

void Impostazioni::CambiaInvertiY() {
  settings_.invertY = !settings_.invertY;
  commit();
}

void Impostazioni::CambiaMovimento() {
  settings_.reducedMotion = !settings_.reducedMotion;
  commit();
}

void Impostazioni::MostraComandi() {
  if (controlsPanel) controlsPanel->setActive(!controlsPanel->activeSelf());
}

void Impostazioni::commit() {
  settings_.apply(engine());
  Preferences& prefs = engine().service<Preferences>();
  settings_.write(prefs);
  prefs.flush();  // a crash or a killed game keeps the choice
  engine().log().info("Impostazioni: " + settings_.summary());
  show();
}

void Impostazioni::show() {
  setText(musicLabel, percent(settings_.music));
  setText(effectsLabel, percent(settings_.effects));
  setText(textLabel, std::to_string(settings_.textSize) + "%");
  setText(motionLabel, settings_.reducedMotion ? "Sì" : "No");
  setText(mouseLabel, std::to_string(settings_.mouseSpeed) + "%");
  setText(invertLabel, settings_.invertY ? "Sì" : "No");
}

void Impostazioni::describe(Describe<Impostazioni>& d) {
  d.name("Impostazioni")
      .field("musicLabel", &Impostazioni::musicLabel)
      .field("effectsLabel", &Impostazioni::effectsLabel)
      .field("textLabel", &Impostazioni::textLabel)
      .field("motionLabel", &Impostazioni::motionLabel)
      .field("mouseLabel", &Impostazioni::mouseLabel)
      .field("invertLabel", &Impostazioni::invertLabel)
      .field("controlsPanel", &Impostazioni::controlsPanel)
      .field("step", &Impostazioni::step)
      .method("Apri", &Impostazioni::Apri)
      .method("Chiudi", &Impostazioni::Chiudi)
      .method("MusicaPiu", &Impostazioni::MusicaPiu)
      .method("MusicaMeno", &Impostazioni::MusicaMeno)
      .method("EffettiPiu", &Impostazioni::EffettiPiu)
      .method("EffettiMeno", &Impostazioni::EffettiMeno)
      .method("CambiaTesto", &Impostazioni::CambiaTesto)
      .method("CambiaMovimento", &Impostazioni::CambiaMovimento)
      .method("CambiaMouse", &Impostazioni::CambiaMouse)
      .method("CambiaInvertiY", &Impostazioni::CambiaInvertiY)
      .method("MostraComandi", &Impostazioni::MostraComandi);
}

}  // namespace cc
