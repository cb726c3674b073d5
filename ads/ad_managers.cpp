#include "ads/ad_managers.h"

namespace cc {

namespace {

// The five notifications every ad kind sends, each to the hook of the same name.
void forward(AdEvents& from, CustomEvents& to, std::vector<Connection>& out) {
  out.push_back(from.loaded.connect([&to] { to.OnAdLoaded.Invoke(); }));
  out.push_back(from.failedToLoad.connect([&to](const AdError&) { to.OnAdFailedToLoad.Invoke(); }));
  out.push_back(from.opening.connect([&to] { to.OnAdOpening.Invoke(); }));
  out.push_back(from.closed.connect([&to] { to.OnAdClosed.Invoke(); }));
  out.push_back(from.leavingApplication.connect([&to] { to.OnAdLeavingApplication.Invoke(); }));
}

AdPosition positionOf(int code) { return code >= -1 && code <= 6 ? AdPosition(code) : AdPosition::Custom; }

}  // namespace

BannerManager::BannerManager(AdSdk& sdk, std::string adUnitId, BannerSizeEnum size, int position, CustomEvents& events)
    : _events(&events), _adUnitId(std::move(adUnitId)) {
  _banner = sdk.createBannerView(_adUnitId, BannerSizeEnumExtensions::GetSize(size), positionOf(position));
  forward(_banner->events, *_events, connections_);
}

void BannerManager::Show() {
  if (_banner) {
    _banner->destroy();
    _banner->load(AdRequest{});
  }
}

void BannerManager::Destroy() {
  if (_banner) _banner->destroy();
}

InterstitialManager::InterstitialManager(AdSdk& sdk, std::string adUnitId, CustomEvents& events)
    : _interstitial(sdk.createInterstitial(std::move(adUnitId))), _events(&events) {
  forward(_interstitial->events, *_events, connections_);
}

void InterstitialManager::Request() {
  if (_interstitial) {
    _interstitial->destroy();
    _interstitial->load(AdRequest{});
  }
}

void InterstitialManager::Show() {
  if (_interstitial && _interstitial->isLoaded()) _interstitial->show();
}

VideoManager::VideoManager(AdSdk& sdk, std::string adUnitId, VideoCustomEvents& events)
    : _video(&sdk.rewardedVideo()), _adUnitId(std::move(adUnitId)), _events(&events) {
  forward(_video->events, *_events, connections_);
  VideoCustomEvents& to = events;
  connections_.push_back(_video->events.started.connect([&to] { to.OnAdStarted.Invoke(); }));
  connections_.push_back(_video->events.completed.connect([&to] { to.OnAdCompleted.Invoke(); }));
  connections_.push_back(_video->events.rewarded.connect([&to](const Reward&) { to.OnAdRewarded.Invoke(); }));
}

void VideoManager::Request() { _video->load(AdRequest{}, _adUnitId); }

void VideoManager::Show() {
  if (_video->isLoaded()) _video->show();
}

}  // namespace cc
