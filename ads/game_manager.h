#pragma once
// Button targets for the ad facade: each method passes straight to the
// serving Advertiser. Holds no state. Main thread only.

#include "engine/component.h"
#include "engine/component_type.h"

namespace cc {

class GameManager : public Component {
 public:
  void ShowBanner();
  void DestroyBanner();
  void RequestInterstitial();
  void ShowInterstitial();
  void RequestVideo();
  void ShowVideo();
  static void describe(Describe<GameManager>& d);
};

}  // namespace cc
