#pragma once
// The advertising SDK as the game sees it: initialise, banner views,
// interstitials, the one shared rewarded video and the placement registry,
// each with its notifications. Behind it sits a stand-in ad network that acts
// like a live one: a load takes a while and may go unfilled (fill rate and
// latency are settings; every draw comes from the engine's random source, so
// a seeded engine gives the same ads every run), a shown interstitial or video
// covers the screen with an overlay of the engine's UI until its close button
// is pressed, and a rewarded video pays only when watched to the end.
//
// Not for: deciding when the game shows ads (the game's ad facade and gates
// do), or drawing (the overlay is plain UI nodes the renderer draws).
//
// Threads: main thread only. No notification fires inside the call that
// causes it: load results arrive in a later frame, after the load's latency;
// the others come through the engine's dispatcher at the start of the next
// frame, in the order a device SDK sends them.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/node.h"
#include "engine/object.h"
#include "engine/signal.h"

namespace cc {

class Engine;
class AdSdk;

// The ad unit behind the placement that the placement gate asks for.
inline constexpr std::string_view kDefaultPlacementName = "Pippo";
inline constexpr std::string_view kDefaultPlacementAdUnit = "ca-app-pub-3940256099942544/1033173712";

// What a load asks for. A default request carries no targeting options.
struct AdRequest {
  std::vector<std::string> keywords;
};

// A banner's size in density-independent pixels; a smart banner spans the
// screen's width at a height of its own choosing.
struct AdSize {
  int width = 320;
  int height = 50;
  bool smart = false;
  static constexpr AdSize banner() { return {320, 50, false}; }
  static constexpr AdSize mediumRectangle() { return {300, 250, false}; }
  static constexpr AdSize iabBanner() { return {468, 60, false}; }
  static constexpr AdSize leaderboard() { return {728, 90, false}; }
  static constexpr AdSize smartBanner() { return {0, 0, true}; }
  friend bool operator==(const AdSize&, const AdSize&) = default;
};

// The SDK's banner position codes; codes outside the list place it as Custom.
enum class AdPosition : int { Custom = -1, Top = 0, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct AdError {
  std::string message;
};

struct Reward {
  std::string type;
  double amount = 0;
};

struct AdEvents {
  Signal<> loaded;
  Signal<const AdError&> failedToLoad;
  Signal<> opening;
  Signal<> closed;
  Signal<> leavingApplication;
};

// A rewarded video also reports playback: started, completed, rewarded.
struct VideoEvents : AdEvents {
  Signal<> started;
  Signal<> completed;
  Signal<const Reward&> rewarded;
};

// How the stand-in ad network behaves. Latencies are real seconds: ads load
// and play whatever the game's time scale.
struct AdNetworkSettings {
  double fillRate = 0.85;   // share of loads that get an ad; the rest fail with "No fill"
  double minLatency = 0.4;  // a load's answer comes after a latency drawn from this range
  double maxLatency = 1.6;
  double initLatency = 0.3;     // initialise completes after this
  double interstitialLock = 3;  // seconds before an interstitial's close button works
  double videoLength = 15;      // seconds a rewarded video plays
  Reward videoReward{"coins", 1};
  // Placement name -> ad unit. The registry hands out one interstitial per name.
  std::map<std::string, std::string, std::less<>> placements{
      {std::string(kDefaultPlacementName), std::string(kDefaultPlacementAdUnit)}};
};

namespace detail {
// What an ad object shares with its pending work: alive while the object is.
struct AdLife {};
}  // namespace detail

// The common life of an ad object: empty -> loading -> loaded, or failed back
// to empty. The objects are made by AdSdk and shared by whoever holds them;
// dropping the last holder cancels what is pending.
class AdObject {
 public:
  enum class State { Empty, Loading, Loaded, Showing, Shown };
  AdObject(const AdObject&) = delete;  // pending loads and notifications point at this one object
  AdObject& operator=(const AdObject&) = delete;
  virtual ~AdObject() = default;

  State state() const { return state_; }
  bool isLoaded() const { return state_ == State::Loaded; }
  const std::string& adUnitId() const { return adUnitId_; }
  // How many loads this object has started.
  int loadsStarted() const { return loadsStarted_; }

 protected:
  AdObject(AdSdk& sdk, std::string adUnitId) : sdk_(&sdk), adUnitId_(std::move(adUnitId)) {}
  virtual AdEvents& notifications() = 0;
  // Starts a fresh load; an earlier pending one is dropped.
  void startLoad();
  // Drops what is pending and what is loaded.
  void clear();
  // Runs fn in the next frame unless this object is gone by then.
  void post(std::function<void()> fn);
  virtual void onFilled() { state_ = State::Loaded; }

  AdSdk* sdk_;
  std::string adUnitId_;
  State state_ = State::Empty;
  std::shared_ptr<detail::AdLife> life_ = std::make_shared<detail::AdLife>();

 private:
  uint64_t generation_ = 0;
  int loadsStarted_ = 0;
};

// A view that shows a banner ad once it has loaded into it.
class BannerView : public AdObject {
 public:
  BannerView(AdSdk& sdk, std::string adUnitId, AdSize size, AdPosition position);
  ~BannerView() override;
  AdEvents events;

  // Loads a fresh ad into this view; the view shows it once loaded.
  void load(const AdRequest& request);
  // Takes the banner off the screen; the view can load again later.
  void destroy();
  bool onScreen() const { return bool(shown_); }
  Node* node() const { return shown_.get(); }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }

 protected:
  AdEvents& notifications() override { return events; }
  void onFilled() override;

 private:
  AdSize size_;
  AdPosition position_;
  Ref<Node> shown_;
};

// Full-screen ads: shown once per load, on an overlay that covers the screen.
class FullScreenAd : public AdObject {
 public:
  ~FullScreenAd() override;
  // Covers the screen when loaded; otherwise does nothing and reports nothing.
  void show();
  // The overlay while the ad is on screen; null otherwise.
  Node* overlay() const { return overlay_.get(); }

 protected:
  using AdObject::AdObject;
  virtual bool rewarded() const = 0;
  virtual void onOpened() {}
  virtual void onWatched() {}
  void closeOverlay();

 private:
  Ref<Node> overlay_;
};

class InterstitialAd : public FullScreenAd {
 public:
  InterstitialAd(AdSdk& sdk, std::string adUnitId) : FullScreenAd(sdk, std::move(adUnitId)) {}
  AdEvents events;
  void load(const AdRequest& request);
  void showIfLoaded() { show(); }
  // Releases the ad: what is pending or loaded is dropped; a later load starts afresh.
  void destroy();

 protected:
  AdEvents& notifications() override { return events; }
  bool rewarded() const override { return false; }
};

// The SDK's one rewarded video: loaded per ad unit, it pays its reward only
// when watched to the end.
class RewardedVideoAd : public FullScreenAd {
 public:
  explicit RewardedVideoAd(AdSdk& sdk) : FullScreenAd(sdk, {}) {}
  VideoEvents events;
  void load(const AdRequest& request, std::string adUnitId);

 protected:
  AdEvents& notifications() override { return events; }
  bool rewarded() const override { return true; }
  void onOpened() override;
  void onWatched() override;
};

// The SDK's front door; one per engine (engine.service<AdSdk>()).
class AdSdk {
 public:
  explicit AdSdk(Engine& engine, AdNetworkSettings settings = {});
  AdSdk(const AdSdk&) = delete;  // ad objects point back at their SDK
  AdSdk& operator=(const AdSdk&) = delete;

  Engine& engine() const { return *engine_; }
  AdNetworkSettings settings;

  // Completes after a short while; calling it again is harmless (each callback runs once).
  void initialize(std::function<void()> done);
  bool initialized() const { return initialized_; }
  void setIosAppPauseOnBackground(bool pause) { pauseOnBackground_ = pause; }
  bool iosAppPauseOnBackground() const { return pauseOnBackground_; }

  std::shared_ptr<BannerView> createBannerView(std::string adUnitId, AdSize size, AdPosition position);
  std::shared_ptr<InterstitialAd> createInterstitial(std::string adUnitId);
  RewardedVideoAd& rewardedVideo();
  // The interstitial registered under a placement name; null for an unknown name.
  std::shared_ptr<InterstitialAd> placementInterstitial(std::string_view name);

 private:
  friend class AdObject;
  Engine* engine_;
  bool initialized_ = false;
  bool pauseOnBackground_ = false;
  std::unique_ptr<RewardedVideoAd> video_;
  std::map<std::string, std::shared_ptr<InterstitialAd>, std::less<>> placed_;
  std::shared_ptr<detail::AdLife> life_ = std::make_shared<detail::AdLife>();  // pending starts end with the SDK
};

}  // namespace cc
