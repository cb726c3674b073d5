#pragma once
// The end-of-quiz gate: when it starts (its object is switched on at the end
// of a quiz) it removes the quiz screens, holds the load of the main menu,
// and after `startWait` shows the preloaded interstitial; the menu replaces
// the quiz scene when the ad closes, or at once when no ad is ready. Main
// thread only; the ad's closed notification arrives on the main thread.

#include <memory>

#include "engine/component.h"
#include "engine/component_type.h"
#include "engine/scenes.h"
#include "engine/signal.h"
#include "platform/ads/ad_sdk.h"

namespace cc {

// Build index of the main menu.
inline constexpr int kMainMenuScene = 2;

class Interstiziale : public Component {
 public:
  std::shared_ptr<InterstitialAd> interstitial;
  SceneLoad asyncOperation;
  SceneLoad Caricamento;  // a second slot this gate never fills
  Ref<Node> Cancella1, Cancella2, Cancella3;
  float startWait = 0.5f;

  void MostraInterstitial();
  void NuoveScene();
  void HandleInterstitialClosed();

  void onStart() override;
  static void describe(Describe<Interstiziale>& d);

 private:
  std::shared_ptr<Connection> closed_;  // shared, so the component stays copyable
};

}  // namespace cc
