#include "world/menu.h"

#include <algorithm>

#include "engine/app/application.h"
#include "engine/audio/audio_source.h"
#include "engine/store/preferences.h"
#include "engine/ui/ui.h"
#include "world/build_list.h"
#include "world/keys.h"

namespace cc {

void MenuTessarol::describe(Describe<MenuTessarol>& d) {
  d.name("MenuTessarol")
      .field("Tela1", &MenuTessarol::Tela1)
      .field("Tela2", &MenuTessarol::Tela2)
      .field("Tela3", &MenuTessarol::Tela3)
      .field("isShowing", &MenuTessarol::isShowing)
      .field("yourButton", &MenuTessarol::yourButton)
      .field("audio", &MenuTessarol::audio)
      .field("storePage", &MenuTessarol::storePage)
      .method("PulsanteMusica", &MenuTessarol::PulsanteMusica)
      .method("MusicaOnClick", &MenuTessarol::MusicaOnClick)
      .method("Pulsante1", &MenuTessarol::Pulsante1)
      .method("CaricaScena", &MenuTessarol::CaricaScena)
      .method("Pulsante2", &MenuTessarol::Pulsante2)
      .method("ApriGooglePlay", &MenuTessarol::ApriGooglePlay)
      .method("ChiudiApp", &MenuTessarol::ChiudiApp)
      .method("TaskOnClick", &MenuTessarol::TaskOnClick)
      .method("TaskOnClick2", &MenuTessarol::TaskOnClick2);
}

void MenuTessarol::addClickHandler(void (MenuTessarol::*handler)()) {
  Button* b = yourButton.get();
  if (!b) return;
  // Once per button: a listener added on every press would run as many times as it was pressed.
  if (handlersOn_.get() != b) {
    handlersOn_ = b;
    handlersAdded_.clear();
  }
  if (std::find(handlersAdded_.begin(), handlersAdded_.end(), handler) != handlersAdded_.end()) return;
  handlersAdded_.push_back(handler);
  // A handle: the button may outlive this component for the rest of the frame.
  b->addListener([self = Ref<MenuTessarol>(this), handler] {
    if (MenuTessarol* m = self.get()) (m->*handler)();
  });
}

void MenuTessarol::PulsanteMusica() {
  Preferences& prefs = engine().service<Preferences>();
  const bool wasOff = prefs.getText(keys::interruttoreIsShowing.name) == keys::switchTrue;
  isShowing = !wasOff;
  prefs.setInt(keys::toggleSuono.name, wasOff ? keys::musicOn : keys::musicOff);
  prefs.setText(keys::interruttoreIsShowing.name, wasOff ? keys::switchFalse : keys::switchTrue);
  scenes::goToMenu(engine());
  addClickHandler(&MenuTessarol::MusicaOnClick);
}

void MenuTessarol::MusicaOnClick() {
  const bool was = isShowing;
  isShowing = !isShowing;
  engine().service<Preferences>().setInt(keys::toggleSuono.name, was ? keys::musicOn : keys::musicOff);
  scenes::goToMenu(engine());
}

void MenuTessarol::Pulsante1() {
  addClickHandler(&MenuTessarol::TaskOnClick);
  scenes::goToRanking(engine());
}

void MenuTessarol::CaricaScena() { scenes::goToRanking(engine()); }

void MenuTessarol::Pulsante2() {
  addClickHandler(&MenuTessarol::TaskOnClick2);
  isShowing = !isShowing;
  Tela1->setActive(isShowing);
}

void MenuTessarol::ApriGooglePlay() {
  addClickHandler(&MenuTessarol::TaskOnClick2);
  engine().service<Application>().openAddress(storePage);
}

void MenuTessarol::ChiudiApp() {
  addClickHandler(&MenuTessarol::TaskOnClick2);
  engine().service<Application>().quit();
}

void MenuTessarol::TaskOnClick() { engine().log().info("You have clicked the button!"); }
void MenuTessarol::TaskOnClick2() { engine().log().info("You have clicked the button!"); }

void SuonoBackground::describe(Describe<SuonoBackground>& d) {
  d.name("SuonoBackground").field("audio", &SuonoBackground::audio);
}

void SuonoBackground::onStart() {
  if (engine().scenes().activeIndex() != scenes::kMenu) return;
  audio = get<AudioSource>();
  if (engine().service<Preferences>().getInt(keys::toggleSuono.name) == keys::musicOn)
    audio->play();
  else
    audio->stop();
}

void ApriScena0::onStart() {
  scenes::goToFirst(engine());
  Caricamento = scenes::loadHeld(engine(), scenes::kMenu);
  asyncOperation = scenes::loadHeld(engine(), scenes::kFirst);
  Caricamento.setAllowActivation(true);
  asyncOperation.setAllowActivation(true);
}

void ScomparireDialogo::describe(Describe<ScomparireDialogo>& d) {
  d.name("ScomparireDialogo")
      .field("FinestraDialogo", &ScomparireDialogo::FinestraDialogo)
      .method("TogliFinestraDialogo", &ScomparireDialogo::TogliFinestraDialogo);
}

void ScomparireDialogo::TogliFinestraDialogo() { FinestraDialogo->setActive(false); }

}  // namespace cc
