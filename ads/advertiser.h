#pragma once
// The ad facade: the one place from which the game shows banners,
// interstitials and rewarded videos. The first Advertiser created serves for
// the whole run (its object survives every scene load); one in a later scene
// removes its own object. It picks the ad-unit ids of the platform the game
// runs on, initialises the SDK when it starts and builds one manager per ad
// kind. Not for: deciding when ads appear (the scenes' buttons and the
// interstitial gates do). Main thread only; the SDK's notifications reach the
// hooks on the main thread.

#include <cstdint>
#include <memory>
#include <string>

#include "ads/ad_managers.h"
#include "ads/banner_size.h"
#include "ads/custom_events.h"
#include "ads/scene_singleton.h"

namespace cc {

class Advertiser : public SceneSingleton<Advertiser> {
 public:
  std::unique_ptr<BannerManager> _bannerManager;
  std::unique_ptr<InterstitialManager> _interstitialManager;
  std::unique_ptr<VideoManager> _videoManager;
  std::string _appId;
  std::string _bannerId;
  std::string _interstitialId;
  std::string _videoId;

  // Settings of the scene; empty unless the scene sets them.
  std::string androidAppId;
  std::string iosAppId;
  std::string androidBannerId;
  std::string iosBannerId;
  BannerSizeEnum bannerSize = BannerSizeEnum::Banner;
  int32_t bannerPosition = 0;  // the SDK's position code
  CustomEvents bannerEvents;
  std::string androidInterstitialId;
  std::string iosInterstitialId;
  CustomEvents interstitialEvents;
  std::string androidVideoId;
  std::string iosVideoId;
  VideoCustomEvents videoEvents;

  // Before the facade has started (no managers yet) these do nothing.
  void ShowBanner();
  void DestroyBanner();
  void RequestInterstitial();
  void ShowInterstitial();
  void RequestVideo();
  void ShowVideo();

  void SetPlatformVariables();

  void onCreate() override;
  void onStart() override;
  static void describe(Describe<Advertiser>& d);
};

}  // namespace cc
