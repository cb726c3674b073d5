#include "platform/ads/ad_sdk.h"

#include <optional>

#include "engine/engine.h"
#include "platform/ads/ad_overlay.h"

namespace cc {

namespace {

Routine afterRealSeconds(double seconds, std::function<void()> fn) {
  co_await RealSeconds{seconds};
  fn();
}

}  // namespace

// ---- every ad object ---------------------------------------------------------

void AdObject::startLoad() {
  uint64_t generation = ++generation_;
  ++loadsStarted_;
  state_ = State::Loading;
  const AdNetworkSettings& s = sdk_->settings;
  Random& random = sdk_->engine().random();
  double latency = s.minLatency + (s.maxLatency > s.minLatency ? (s.maxLatency - s.minLatency) * random.unit() : 0);
  bool filled = random.unit() < s.fillRate;
  std::optional<AdError> failure;
  if (adUnitId_.empty())
    failure = AdError{"Invalid request: the ad unit id is empty"};
  else if (!filled)
    failure = AdError{"No fill"};

  std::weak_ptr<detail::AdLife> life = life_;
  sdk_->engine().startRoutine(afterRealSeconds(latency, [this, life, generation, failure] {
    if (life.expired() || generation != generation_) return;  // dropped, destroyed or loaded again since
    if (failure) {
      state_ = State::Empty;
      notifications().failedToLoad.emit(*failure);
    } else {
      onFilled();
      notifications().loaded.emit();
    }
  }));
}

void AdObject::clear() {
  ++generation_;
  state_ = State::Empty;
}

void AdObject::post(std::function<void()> fn) {
  std::weak_ptr<detail::AdLife> life = life_;
  sdk_->engine().dispatcher().post([life, fn = std::move(fn)] {
    if (!life.expired()) fn();
  });
}

// ---- banners -------------------------------------------------------------------

BannerView::BannerView(AdSdk& sdk, std::string adUnitId, AdSize size, AdPosition position)
    : AdObject(sdk, std::move(adUnitId)), size_(size), position_(position) {}

BannerView::~BannerView() { destroy(); }

void BannerView::load(const AdRequest&) { startLoad(); }

void BannerView::onFilled() {
  AdObject::onFilled();
  if (!shown_) shown_ = AdOverlay::openBanner(sdk_->engine(), size_, position_);
}

void BannerView::destroy() {
  clear();
  if (Node* n = shown_.get()) n->engine().destroy(*n);
  shown_.reset();
}

// ---- interstitials and videos --------------------------------------------------

FullScreenAd::~FullScreenAd() { closeOverlay(); }

void FullScreenAd::show() {
  if (state_ != State::Loaded || overlay_) return;
  state_ = State::Showing;
  const AdNetworkSettings& s = sdk_->settings;
  std::weak_ptr<detail::AdLife> life = life_;
  AdOverlay::Callbacks callbacks;
  callbacks.ended = [this, life] {
    if (!life.expired()) onWatched();
  };
  callbacks.closed = [this, life] {
    if (life.expired()) return;
    closeOverlay();
    if (state_ == State::Showing) state_ = State::Shown;  // a load started meanwhile keeps its state
    post([this] { notifications().closed.emit(); });
  };
  callbacks.clicked = [this, life] {
    if (!life.expired()) post([this] { notifications().leavingApplication.emit(); });
  };
  // An interstitial can be closed once its lock is over; a video at any time, forfeiting the reward.
  double seconds = rewarded() ? s.videoLength : s.interstitialLock;
  overlay_ = AdOverlay::open(sdk_->engine(), seconds, !rewarded(), std::move(callbacks)).node();
  post([this] { notifications().opening.emit(); });
  onOpened();
}

void FullScreenAd::closeOverlay() {
  if (Node* n = overlay_.get()) n->engine().destroy(*n);
  overlay_.reset();
}

void InterstitialAd::load(const AdRequest&) { startLoad(); }

void InterstitialAd::destroy() {
  clear();
  closeOverlay();
}

void RewardedVideoAd::load(const AdRequest&, std::string adUnitId) {
  adUnitId_ = std::move(adUnitId);
  startLoad();
}

void RewardedVideoAd::onOpened() {
  post([this] { events.started.emit(); });
}

void RewardedVideoAd::onWatched() {
  post([this] { events.completed.emit(); });
  Reward reward = sdk_->settings.videoReward;
  post([this, reward] { events.rewarded.emit(reward); });
}

// ---- the SDK ---------------------------------------------------------------------

AdSdk::AdSdk(Engine& engine, AdNetworkSettings s) : settings(std::move(s)), engine_(&engine) {}

void AdSdk::initialize(std::function<void()> done) {
  std::weak_ptr<detail::AdLife> life = life_;  // the engine's routine may outlive a replaced SDK
  engine_->startRoutine(afterRealSeconds(settings.initLatency, [this, life, done = std::move(done)] {
    if (life.expired()) return;
    initialized_ = true;
    if (done) done();
  }));
}

std::shared_ptr<BannerView> AdSdk::createBannerView(std::string adUnitId, AdSize size, AdPosition position) {
  return std::make_shared<BannerView>(*this, std::move(adUnitId), size, position);
}

std::shared_ptr<InterstitialAd> AdSdk::createInterstitial(std::string adUnitId) {
  return std::make_shared<InterstitialAd>(*this, std::move(adUnitId));
}

RewardedVideoAd& AdSdk::rewardedVideo() {
  if (!video_) video_ = std::make_unique<RewardedVideoAd>(*this);
  return *video_;
}

std::shared_ptr<InterstitialAd> AdSdk::placementInterstitial(std::string_view name) {
  if (auto it = placed_.find(name); it != placed_.end()) return it->second;
  auto unit = settings.placements.find(name);
  if (unit == settings.placements.end()) return nullptr;
  auto ad = createInterstitial(unit->second);
  placed_.emplace(std::string(name), ad);
  return ad;
}

}  // namespace cc
