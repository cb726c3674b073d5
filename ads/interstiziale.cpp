#include "ads/interstiziale.h"

#include "ads/carica_interstiziale.h"
#include "engine/engine.h"

namespace cc {

void Interstiziale::onStart() {
  Engine& e = engine();
  Cancella1 = e.find("CanvasGameOver");
  Cancella2 = e.find("GameController");
  Cancella3 = e.find("CanvasVictory");
  asyncOperation = e.scenes().loadInBackground(kMainMenuScene, false);
  // A missing preloader, component or ad all mean: no ad to show.
  if (Node* n = e.find(kPreloaderObject))
    if (auto* preloader = n->get<CaricaInterstiziale>()) interstitial = preloader->interstitiale;
  callLater("MostraInterstitial", startWait);
  for (Ref<Node>* doomed : {&Cancella1, &Cancella2, &Cancella3})
    if (Node* n = doomed->get()) e.destroy(*n);
  if (interstitial) {
    Ref<Interstiziale> self(this);
    closed_ = std::make_shared<Connection>(interstitial->events.closed.connect([self] {
      if (self) self->HandleInterstitialClosed();
    }));
  }
}

void Interstiziale::MostraInterstitial() {
  if (interstitial && interstitial->isLoaded())
    interstitial->show();
  else
    NuoveScene();
}

void Interstiziale::NuoveScene() { asyncOperation.setAllowActivation(true); }

void Interstiziale::HandleInterstitialClosed() { asyncOperation.setAllowActivation(true); }

void Interstiziale::describe(Describe<Interstiziale>& d) {
  d.name("Interstiziale")
      .field("Cancella1", &Interstiziale::Cancella1)
      .field("Cancella2", &Interstiziale::Cancella2)
      .field("Cancella3", &Interstiziale::Cancella3)
      .field("startWait", &Interstiziale::startWait)
      .method("MostraInterstitial", &Interstiziale::MostraInterstitial)
      .method("NuoveScene", &Interstiziale::NuoveScene)
      .method("HandleInterstitialClosed", &Interstiziale::HandleInterstitialClosed);
}

}  // namespace cc
