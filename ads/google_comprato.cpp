#include "ads/google_comprato.h"

#include "ads/advertiser.h"
#include "ads/interstiziale.h"
#include "engine/engine.h"

namespace cc {

void GoogleComprato::onStart() {
  Engine& e = engine();
  Caricamento = e.scenes().loadInBackground(kMainMenuScene, false);
  asyncOperation = e.scenes().loadInBackground(kFirstScene, false);
  Pulsante = e.find("androidInterstitialId");
  Advertiser::Instance(e).RequestInterstitial();
  callLater("MostraInterstitial", startWait);
  _interstitialManager = std::make_shared<InterstitialManager>(e.service<AdSdk>(), kGateInterstitialUnit, _events);
}

void GoogleComprato::MostraInterstitial() { Advertiser::Instance(engine()).ShowInterstitial(); }

void GoogleComprato::NuoveScene() {
  Caricamento.setAllowActivation(true);
  asyncOperation.setAllowActivation(true);
}

void GoogleComprato::describe(Describe<GoogleComprato>& d) {
  d.name("GoogleComprato")
      .field("Pulsante", &GoogleComprato::Pulsante)
      .field("startWait", &GoogleComprato::startWait)
      .method("MostraInterstitial", &GoogleComprato::MostraInterstitial)
      .method("NuoveScene", &GoogleComprato::NuoveScene);
}

}  // namespace cc
