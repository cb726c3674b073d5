// The ad facade: one instance per engine for the whole run, per-platform ids,
// hooks fed in the SDK's order.
#include <gtest/gtest.h>

#include "ad_test_support.h"
#include "ads/advertiser.h"
#include "ads/game_manager.h"
#include "engine/app/application.h"
#include "engine/engine.h"

namespace cc::testing {
namespace {

void configure(Advertiser& a) {
  a.androidAppId = "android-app";
  a.iosAppId = "ios-app";
  a.androidBannerId = "android-banner";
  a.iosBannerId = "ios-banner";
  a.androidInterstitialId = "android-interstitial";
  a.iosInterstitialId = "ios-interstitial";
  a.androidVideoId = "android-video";
  a.iosVideoId = "ios-video";
}

// Scene with a facade of its own; index is the build index it gets.
int addFacadeScene(TestGame& game, const std::string& name) {
  return game->scenes().add(name, [name](Engine& e) {
    configure(e.createNode("Ads " + name).add<Advertiser>());
    e.createNode("Root " + name);
  });
}

struct FacadeGame : TestGame {
  explicit FacadeGame(Platform platform = Platform::Android, double fill = 1) {
    engine().service<Application>().setPlatform(platform);
    useAdNetwork(engine(), fill);
    addFacadeScene(*this, "Boot");
    engine().scenes().loadNow(0);
    frames(1);  // the facade starts
  }
  Advertiser& facade() { return Advertiser::Instance(engine()); }
};

TEST(Advertiser, SurvivesThreeSceneLoadsAndExistsOnce) {
  FacadeGame game;
  Advertiser* first = &game.facade();
  InterstitialManager* manager = first->_interstitialManager.get();
  ASSERT_NE(manager, nullptr);
  for (const char* name : {"Uno", "Due", "Tre"}) {
    int index = addFacadeScene(game, name);
    game->scenes().load(index);
    game.frames(2);
    ASSERT_EQ(game->scenes().activeIndex(), index);
    EXPECT_NE(game->find(std::string("Root ") + name), nullptr);
    EXPECT_EQ(game->findComponents<Advertiser>(), std::vector<Advertiser*>{first}) << "after " << name;
    EXPECT_EQ(&game.facade(), first);
    EXPECT_EQ(first->_interstitialManager.get(), manager);
    EXPECT_EQ(first->_interstitialId, "android-interstitial");
  }
}

TEST(Advertiser, TwoEnginesShareNoFacade) {
  FacadeGame a, b;
  EXPECT_NE(&a.facade(), &b.facade());
  EXPECT_EQ(&a.facade().engine(), &a.engine());
  EXPECT_EQ(&b.facade().engine(), &b.engine());
  a.engine().destroy(a.facade().node());
  a.frames(1);
  EXPECT_EQ(b.facade().engine().findComponents<Advertiser>().size(), 1u);
  // The first engine's slot is empty now: it makes a fresh, bare facade.
  Advertiser& fresh = a.facade();
  EXPECT_EQ(fresh.node().name(), "Advertiser");
  EXPECT_EQ(fresh._interstitialManager, nullptr);
  fresh.ShowInterstitial();  // before its start: does nothing
}

TEST(Advertiser, ChoosesTheIdsOfThePlatform) {
  struct Case {
    Platform platform;
    std::string app, banner, interstitial, video;
  };
  for (const Case& c :
       {Case{Platform::Android, "android-app", "android-banner", "android-interstitial", "android-video"},
        Case{Platform::IOS, "ios-app", "ios-banner", "ios-interstitial", "ios-video"},
        Case{Platform::Linux, "", "", "", ""}}) {
    FacadeGame game(c.platform);
    Advertiser& f = game.facade();
    EXPECT_EQ(f._appId, c.app);
    EXPECT_EQ(f._bannerId, c.banner);
    EXPECT_EQ(f._interstitialId, c.interstitial);
    EXPECT_EQ(f._videoId, c.video);
    EXPECT_EQ(f._interstitialManager->interstitial()->adUnitId(), c.interstitial);
    EXPECT_TRUE(game->service<AdSdk>().iosAppPauseOnBackground());
  }
}

// Wires every hook of a set to a recorder, by hook name.
void record(CustomEvents& ev, std::vector<std::string>& out) {
  auto to = [&out](std::string n) { return [&out, n] { out.push_back(n); }; };
  ev.OnAdLoaded.AddListener(to("loaded"));
  ev.OnAdFailedToLoad.AddListener(to("failedToLoad"));
  ev.OnAdOpening.AddListener(to("opening"));
  ev.OnAdClosed.AddListener(to("closed"));
  ev.OnAdLeavingApplication.AddListener(to("leavingApplication"));
}
void record(VideoCustomEvents& ev, std::vector<std::string>& out) {
  record(static_cast<CustomEvents&>(ev), out);
  auto to = [&out](std::string n) { return [&out, n] { out.push_back(n); }; };
  ev.OnAdStarted.AddListener(to("started"));
  ev.OnAdCompleted.AddListener(to("completed"));
  ev.OnAdRewarded.AddListener(to("rewarded"));
}

TEST(Advertiser, HooksFireInTheSdksOrder) {
  FacadeGame game;
  Advertiser& f = game.facade();
  std::vector<std::string> hooks;
  record(f.videoEvents, hooks);
  Recorder sdk;
  sdk.watch(game->service<AdSdk>().rewardedVideo().events);
  f.RequestVideo();
  game.seconds(1);
  f.ShowVideo();
  ASSERT_TRUE(pressOverlay(game.engine(), "Sfondo"));
  game.seconds(10.1);
  ASSERT_TRUE(pressOverlay(game.engine()));
  game.frames(1);
  EXPECT_EQ(hooks, (std::vector<std::string>{"loaded", "opening", "started", "leavingApplication", "completed",
                                             "rewarded", "closed"}));
  EXPECT_EQ(hooks, sdk.seen);
}

TEST(Advertiser, RewardedVideoClosedEarlyGivesNoReward) {
  FacadeGame game;
  Advertiser& f = game.facade();
  int rewards = 0, closes = 0;
  f.videoEvents.OnAdRewarded.AddListener([&] { ++rewards; });
  f.videoEvents.OnAdClosed.AddListener([&] { ++closes; });
  f.RequestVideo();
  game.seconds(1);
  f.ShowVideo();
  game.seconds(9);
  ASSERT_TRUE(pressOverlay(game.engine()));
  game.seconds(5);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(overlayOf(game.engine()), nullptr);
}

TEST(Advertiser, ShowWithNothingLoadedDoesNothing) {
  FacadeGame game(Platform::Android, 0);
  Advertiser& f = game.facade();
  std::vector<std::string> hooks;
  record(f.interstitialEvents, hooks);
  record(f.videoEvents, hooks);
  f.ShowInterstitial();
  f.ShowVideo();
  game.seconds(2);
  EXPECT_TRUE(hooks.empty());
  EXPECT_EQ(f._interstitialManager->interstitial()->loadsStarted(), 0);
  f.RequestInterstitial();  // fill 0: fails, reported only through its hook
  game.seconds(1);
  f.ShowInterstitial();
  game.frames(2);
  EXPECT_EQ(hooks, std::vector<std::string>{"failedToLoad"});
  EXPECT_EQ(overlayOf(game.engine()), nullptr);
}

TEST(Advertiser, BannerReloadsIntoTheSameView) {
  FacadeGame game;
  Advertiser& f = game.facade();
  BannerView* view = f._bannerManager->banner().get();
  EXPECT_EQ(view->size(), AdSize::banner());
  f.ShowBanner();
  f.ShowBanner();
  game.seconds(1);
  EXPECT_TRUE(view->onScreen());
  f.DestroyBanner();
  game.frames(1);
  EXPECT_FALSE(view->onScreen());
  f.ShowBanner();
  game.seconds(1);
  EXPECT_EQ(f._bannerManager->banner().get(), view);
  EXPECT_EQ(view->loadsStarted(), 3);
  EXPECT_TRUE(view->onScreen());
  EXPECT_EQ(BannerSizeEnumExtensions::GetSize(BannerSizeEnum::Leaderboard), (AdSize{728, 90, false}));
  EXPECT_EQ(BannerSizeEnumExtensions::GetSize(BannerSizeEnum(9)), AdSize::banner());
}

TEST(Advertiser, GameManagerButtonsReachTheFacade) {
  FacadeGame game;
  Node& buttons = game->createNode("Buttons");
  buttons.add<GameManager>();
  Button& request = game->createNode("Request").add<Button>();
  request.bindings.push_back({Ref<Node>(buttons), "RequestInterstitial", {}});
  Button& show = game->createNode("Show").add<Button>();
  show.bindings.push_back({Ref<Node>(buttons), "ShowInterstitial", {}});
  request.click();
  game.seconds(1);
  show.click();
  EXPECT_NE(overlayOf(game.engine()), nullptr);
}

}  // namespace
}  // namespace cc::testing
