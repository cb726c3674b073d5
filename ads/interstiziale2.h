#pragma once
// The placement gate: asks the SDK for the interstitial registered under the
// placement "Pippo", starts loading it, offers to show it, and loads the first
// scene of the build at once, whether or not an ad showed. Main thread only.

#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/component_type.h"
#include "platform/ads/ad_sdk.h"

namespace cc {

class Interstiziale2 : public Component {
 public:
  static inline const std::string adID = "ca-app-pub-3940256099942544/1033173712";
  std::string adUnitId = adID;
  std::shared_ptr<InterstitialAd> interstitial2;  // the placement's ad; null when the SDK has no such placement
  std::shared_ptr<InterstitialAd> interstitial3;  // made at start, never loaded or shown

  void OnClickShowGameSceneButton();

  void onStart() override;
  static void describe(Describe<Interstiziale2>& d);
};

}  // namespace cc
