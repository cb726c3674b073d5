#pragma once
// The facade gate: when its scene starts it holds the loads of the main menu
// and of the first scene, asks the ad facade for an interstitial and, after
// `startWait`, asks the facade to show it. The scene releases both loads
// through NuoveScene (menu first). Main thread only.

#include <memory>

#include "ads/ad_managers.h"
#include "ads/custom_events.h"
#include "engine/component.h"
#include "engine/component_type.h"
#include "engine/scenes.h"
#include "platform/ads/ad_sdk.h"

namespace cc {

// The ad unit of the gate's own interstitial wrapper.
inline constexpr const char* kGateInterstitialUnit = "ca-app-pub-3940256099942544/8691691433";
// Build index of the first scene of the build.
inline constexpr int kFirstScene = 0;

class GoogleComprato : public Component {
 public:
  Ref<Node> Pulsante;
  float startWait = 2;
  std::shared_ptr<InterstitialAd> _interstitial;  // never assigned by the gate
  SceneLoad asyncOperation;                       // build index 0
  SceneLoad Caricamento;                          // build index 2
  CustomEvents _events;
  // Built at start and never used to request or show.
  std::shared_ptr<InterstitialManager> _interstitialManager;

  void MostraInterstitial();
  void NuoveScene();

  void onStart() override;
  static void describe(Describe<GoogleComprato>& d);
};

}  // namespace cc
