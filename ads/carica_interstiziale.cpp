#include "ads/carica_interstiziale.h"

#include "engine/engine.h"

namespace cc {

std::shared_ptr<InterstitialAd> CaricaInterstiziale::LanciaFunzione() {
  interstitiale = engine().service<AdSdk>().createInterstitial(AdsID);
  interstitiale->load(AdRequest{});
  return interstitiale;
}

void CaricaInterstiziale::describe(Describe<CaricaInterstiziale>& d) {
  d.name("CaricaInterstiziale")
      .field("AdsID", &CaricaInterstiziale::AdsID)
      .method("LanciaFunzione", &CaricaInterstiziale::LanciaFunzione)
      .method("LeggiAd", &CaricaInterstiziale::LeggiAd);
}

}  // namespace cc
