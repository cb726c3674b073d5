#pragma once
// The facade's three managers: each wraps one SDK ad object and forwards the
// SDK's notifications, at once and unchanged, to the hook set it was given.
// A manager keeps a reference to that hook set, so the hooks must outlive it
// (the facade owns both). Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "ads/banner_size.h"
#include "ads/custom_events.h"
#include "engine/signal.h"
#include "platform/ads/ad_sdk.h"

namespace cc {

class BannerManager {
 public:
  BannerManager(AdSdk& sdk, std::string adUnitId, BannerSizeEnum size, int position, CustomEvents& events);
  // Destroys the current banner and loads a fresh ad into the same view.
  void Show();
  void Destroy();
  const std::shared_ptr<BannerView>& banner() const { return _banner; }

 private:
  std::shared_ptr<BannerView> _banner;
  CustomEvents* _events;
  std::string _adUnitId;
  std::vector<Connection> connections_;
};

class InterstitialManager {
 public:
  InterstitialManager(AdSdk& sdk, std::string adUnitId, CustomEvents& events);
  // Destroys the current ad and loads a fresh one into the same object.
  void Request();
  // Shows only a loaded ad; otherwise does nothing.
  void Show();
  const std::shared_ptr<InterstitialAd>& interstitial() const { return _interstitial; }

 private:
  std::shared_ptr<InterstitialAd> _interstitial;
  CustomEvents* _events;
  std::vector<Connection> connections_;
};

class VideoManager {
 public:
  VideoManager(AdSdk& sdk, std::string adUnitId, VideoCustomEvents& events);
  void Request();
  void Show();
  RewardedVideoAd& video() const { return *_video; }

 private:
  RewardedVideoAd* _video;  // the SDK's shared object
  std::string _adUnitId;
  VideoCustomEvents* _events;
  std::vector<Connection> connections_;
};

}  // namespace cc
