#pragma once
// The main menu's components and two small scene helpers:
//
// - MenuTessarol: the menu's buttons (ranking, the panel switch, the store
//   page, quit) and the music switch, which stores the choice and reloads the
//   menu so that its background music follows it.
// - SuonoBackground: plays or stops the audio source of its object when the
//   menu (build index 2) starts, by the stored music choice; elsewhere it does nothing.
// - ApriScena0: when its scene starts, switches to the first scene and runs two
//   held background loads (the menu, then the first scene) released at once.
// - ScomparireDialogo: a button closes a dialog window.
//
// Main thread only.

#include <string>
#include <vector>

#include "engine/engine.h"

namespace cc {

class AudioSource;
class Button;

class MenuTessarol : public Component {
 public:
  Ref<Node> Tela1;  // the panel Pulsante2 shows and hides
  Ref<Node> Tela2, Tela3;
  bool isShowing = false;
  Ref<Button> yourButton;  // where the handlers add their extra click handlers; none: they add nothing
  Ref<AudioSource> audio;
  // The game's page in the platform's app store (a setting).
  std::string storePage = "market://details?id=it.centocubi";

  void PulsanteMusica();
  void MusicaOnClick();
  void Pulsante1();
  void CaricaScena();
  void Pulsante2();
  void ApriGooglePlay();
  void ChiudiApp();
  void TaskOnClick();
  void TaskOnClick2();
  static void describe(Describe<MenuTessarol>& d);

 private:
  // Adds `handler` to yourButton's clicks, once per button.
  void addClickHandler(void (MenuTessarol::*handler)());
  Ref<Button> handlersOn_;
  std::vector<void (MenuTessarol::*)()> handlersAdded_;
};

class SuonoBackground : public Component {
 public:
  Ref<AudioSource> audio;
  void onStart() override;
  static void describe(Describe<SuonoBackground>& d);
};

class ApriScena0 : public Component {
 public:
  SceneLoad Caricamento, asyncOperation;
  void onStart() override;
  static void describe(Describe<ApriScena0>& d) { d.name("ApriScena0"); }
};

class ScomparireDialogo : public Component {
 public:
  Ref<Node> FinestraDialogo;
  void TogliFinestraDialogo();
  static void describe(Describe<ScomparireDialogo>& d);
};

}  // namespace cc
