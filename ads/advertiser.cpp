#include "ads/advertiser.h"

#include "engine/app/application.h"
#include "platform/ads/ad_sdk.h"

namespace cc {

void Advertiser::onCreate() {
  SceneSingleton::onCreate();
  if (!serving()) return;  // a newcomer: its object is on its way out
  node().keepAcrossLoads();
  SetPlatformVariables();
}

void Advertiser::SetPlatformVariables() {
  switch (engine().service<Application>().platform()) {
    case Platform::IOS:
      _appId = iosAppId;
      _bannerId = iosBannerId;
      _interstitialId = iosInterstitialId;
      _videoId = iosVideoId;
      break;
    case Platform::Android:
      _appId = androidAppId;
      _bannerId = androidBannerId;
      _interstitialId = androidInterstitialId;
      _videoId = androidVideoId;
      break;
    default:  // desktop: the scene's ids stay unset
      break;
  }
}

void Advertiser::onStart() {
  AdSdk& sdk = engine().service<AdSdk>();
  sdk.setIosAppPauseOnBackground(true);
  sdk.initialize([] {});
  _bannerManager = std::make_unique<BannerManager>(sdk, _bannerId, bannerSize, bannerPosition, bannerEvents);
  _interstitialManager = std::make_unique<InterstitialManager>(sdk, _interstitialId, interstitialEvents);
  _videoManager = std::make_unique<VideoManager>(sdk, _videoId, videoEvents);
}

void Advertiser::ShowBanner() {
  if (_bannerManager) _bannerManager->Show();
}

void Advertiser::DestroyBanner() {
  if (_bannerManager) _bannerManager->Destroy();
}

void Advertiser::RequestInterstitial() {
  if (_interstitialManager) _interstitialManager->Request();
}

void Advertiser::ShowInterstitial() {
  if (_interstitialManager) _interstitialManager->Show();
}

void Advertiser::RequestVideo() {
  if (_videoManager) _videoManager->Request();
}

void Advertiser::ShowVideo() {
  if (_videoManager) _videoManager->Show();
}

void Advertiser::describe(Describe<Advertiser>& d) {
  d.name("Advertiser")
      .field("androidAppId", &Advertiser::androidAppId)
      .field("iosAppId", &Advertiser::iosAppId)
      .field("androidBannerId", &Advertiser::androidBannerId)
      .field("iosBannerId", &Advertiser::iosBannerId)
      .field("bannerSize", &Advertiser::bannerSize)
      .field("bannerPosition", &Advertiser::bannerPosition)
      .field("androidInterstitialId", &Advertiser::androidInterstitialId)
      .field("iosInterstitialId", &Advertiser::iosInterstitialId)
      .field("androidVideoId", &Advertiser::androidVideoId)
      .field("iosVideoId", &Advertiser::iosVideoId)
      .method("ShowBanner", &Advertiser::ShowBanner)
      .method("DestroyBanner", &Advertiser::DestroyBanner)
      .method("RequestInterstitial", &Advertiser::RequestInterstitial)
      .method("ShowInterstitial", &Advertiser::ShowInterstitial)
      .method("RequestVideo", &Advertiser::RequestVideo)
      .method("ShowVideo", &Advertiser::ShowVideo);
}

}  // namespace cc
