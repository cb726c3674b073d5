#pragma once
// Impostazioni: the player's settings screen. Music and effects volume (each
// its own audio channel), text size (100, 125, 150 %), reduced motion, and a
// page with the controls. Every change is put to work at once and kept in the
// preference store, so the next start begins with it.
//
// Keys: "VolumeMusica" and "VolumeEffetti" (0 … 1), "DimensioneTesto" (100,
// 125, 150), "MovimentoRidotto" (0 or 1), "SensibilitaMouse" (50, 75, 100,
// 150, 200: percent of the pointer's usual turning) and "InvertiY" (0 or 1:
// the pointer moved up looks down). Main thread only.

#include <string>

#include "engine/engine.h"

namespace cc {

class Preferences;

struct PlayerSettings {
  float music = 0.8f;
  float effects = 1.0f;
  int textSize = 100;  // percent
  bool reducedMotion = false;
  int mouseSpeed = 100;  // percent
  bool invertY = false;

  // What the store holds, out-of-range values brought back in range.
  static PlayerSettings read(const Preferences& prefs);
  void write(Preferences& prefs) const;
  // Sets the engine's audio channels, text scale, motion and the pointer axes.
  void apply(Engine& engine) const;
  // "musica 80%, effetti 100%, testo 100%, movimento ridotto no", for the log.
  std::string summary() const;
};

// The controls, as the settings screen shows them.
inline constexpr const char* kControlsText =
    "Frecce o Tab: scegli   Invio o Spazio: conferma   Esc: indietro\n"
    "1-4: risposta   Controller: levetta o croce, A conferma, B indietro, Start pausa\n"
    "Nel mondo: WASD o levetta sinistra per camminare, levetta destra per guardare";

class Impostazioni : public Component {
 public:
  Ref<Node> musicLabel, effectsLabel, textLabel, motionLabel;  // Texts showing the values
  Ref<Node> mouseLabel, invertLabel;
  Ref<Node> controlsPanel;  // shown by MostraComandi
  float step = 0.1f;        // a volume press changes this much

  void onCreate() override;
  void Apri();    // shows the screen with the stored values
  void Chiudi();  // hides it, keeping what was chosen
  void MusicaPiu() { changeMusic(step); }
  void MusicaMeno() { changeMusic(-step); }
  void EffettiPiu() { changeEffects(step); }
  void EffettiMeno() { changeEffects(-step); }
  void CambiaTesto();      // 100 → 125 → 150 → 100
  void CambiaMovimento();  // on / off
  void CambiaMouse();      // 50 → 75 → 100 → 150 → 200 → 50 %
  void CambiaInvertiY();   // on / off
  void MostraComandi();    // shows or hides the controls
  const PlayerSettings& settings() const { return settings_; }
  static void describe(Describe<Impostazioni>& d);

 private:
  void changeMusic(float by);
  void changeEffects(float by);
  void commit();  // applies, stores, flushes and shows the values
  void show();
  PlayerSettings settings_;
};

}  // namespace cc
