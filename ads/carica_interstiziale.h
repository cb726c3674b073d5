#pragma once
// The interstitial preloader of a quiz scene: sits on the object named
// "PreLoadInterstiziale" and, when the quiz controller asks, starts loading an
// interstitial so that one is ready when the quiz ends. Main thread only.

#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/component_type.h"
#include "platform/ads/ad_sdk.h"

namespace cc {

// The object the quiz controller and the end-of-quiz gate find the preloader on.
inline constexpr const char* kPreloaderObject = "PreLoadInterstiziale";

class CaricaInterstiziale : public Component {
 public:
  std::shared_ptr<InterstitialAd> interstitiale;  // from the last LanciaFunzione; null before
  std::string AdsID;                              // set in the scene

  // Starts loading a fresh interstitial and returns it; an earlier one is dropped.
  std::shared_ptr<InterstitialAd> LanciaFunzione();
  std::shared_ptr<InterstitialAd> LeggiAd() { return interstitiale; }

  static void describe(Describe<CaricaInterstiziale>& d);
};

}  // namespace cc
