#include "ads/interstiziale2.h"

#include "ads/google_comprato.h"
#include "engine/engine.h"

namespace cc {

void Interstiziale2::onStart() {
  Engine& e = engine();
  AdSdk& sdk = e.service<AdSdk>();
  interstitial2 = sdk.placementInterstitial(kDefaultPlacementName);
  Engine* engine = &e;
  sdk.initialize([engine] { engine->log().info("Initialized MobileAds"); });
  interstitial3 = sdk.createInterstitial(adUnitId);
  if (interstitial2) {
    interstitial2->load(AdRequest{});
    interstitial2->showIfLoaded();
  }
  e.scenes().load(kFirstScene);
}

void Interstiziale2::OnClickShowGameSceneButton() {
  if (interstitial2) interstitial2->showIfLoaded();
  engine().scenes().load(kFirstScene);
}

void Interstiziale2::describe(Describe<Interstiziale2>& d) {
  d.name("Interstiziale2")
      .field("adUnitId", &Interstiziale2::adUnitId)
      .method("OnClickShowGameSceneButton", &Interstiziale2::OnClickShowGameSceneButton);
}

}  // namespace cc
