// The stand-in ad network: loads take time and may fail, full-screen ads
// cover the screen until closed, notifications arrive later, as a device's.
#include <gtest/gtest.h>

#include "ad_test_support.h"
#include "engine/engine.h"

namespace cc::testing {
namespace {

using State = AdObject::State;

TEST(AdNetwork, LoadAnswersAfterItsLatencyWithAdOrFailure) {
  struct Case {
    double fill;
    std::string unit;
    std::string expected;
  };
  for (const Case& c : {Case{1, "unit", "loaded"}, Case{0, "unit", "failedToLoad"}, Case{1, "", "failedToLoad"}}) {
    TestGame game;
    AdSdk& sdk = useAdNetwork(game.engine(), c.fill, 0.5);
    auto ad = sdk.createInterstitial(c.unit);
    Recorder rec;
    rec.watch(ad->events);
    ad->load(AdRequest{});
    EXPECT_EQ(ad->state(), State::Loading);
    game.seconds(0.4);
    EXPECT_TRUE(rec.seen.empty()) << "answered before its latency";
    game.seconds(0.2);
    EXPECT_EQ(rec.seen, std::vector<std::string>{c.expected}) << "fill " << c.fill << " unit '" << c.unit << "'";
    EXPECT_EQ(ad->isLoaded(), c.expected == "loaded");
  }
}

TEST(AdNetwork, AnSdkReplacedWhileItInitialisesDoesNotComplete) {
  TestGame game;
  int oldDone = 0, newDone = 0;
  useAdNetwork(game.engine()).initialize([&] { ++oldDone; });
  AdSdk& fresh = useAdNetwork(game.engine());  // the first SDK is gone with its pending start
  fresh.initialize([&] { ++newDone; });
  game.seconds(0.5);
  EXPECT_EQ(oldDone, 0);
  EXPECT_EQ(newDone, 1);
  EXPECT_TRUE(fresh.initialized());
}

TEST(AdNetwork, FillRateIsDrawnFromTheEngineSeed) {
  auto outcomes = [](uint64_t seed) {
    TestGameOptions options;
    options.seed = seed;
    TestGame game(options);
    AdSdk& sdk = useAdNetwork(game.engine(), 0.5, 0.1);
    std::vector<std::shared_ptr<InterstitialAd>> ads;
    for (int i = 0; i < 100; ++i) {
      ads.push_back(sdk.createInterstitial("unit"));
      ads.back()->load(AdRequest{});
    }
    game.seconds(0.2);
    std::vector<bool> filled;
    for (auto& a : ads) filled.push_back(a->isLoaded());
    return filled;
  };
  auto first = outcomes(7);
  EXPECT_EQ(first, outcomes(7));
  long n = std::count(first.begin(), first.end(), true);
  EXPECT_GT(n, 30);
  EXPECT_LT(n, 70);
}

TEST(AdNetwork, LoadingAgainOrDroppingTheAdCancelsThePendingAnswer) {
  TestGame game;
  AdSdk& sdk = useAdNetwork(game.engine(), 1, 0.5);
  auto ad = sdk.createInterstitial("unit");
  Recorder rec;
  rec.watch(ad->events);
  ad->load(AdRequest{});
  game.seconds(0.3);
  ad->load(AdRequest{});  // the first answer is stale now
  game.seconds(0.3);
  EXPECT_TRUE(rec.seen.empty());
  game.seconds(0.3);
  EXPECT_EQ(rec.seen, std::vector<std::string>{"loaded"});

  auto dropped = sdk.createInterstitial("unit");
  dropped->load(AdRequest{});
  dropped.reset();
  game.seconds(1);  // nothing left to answer to, nothing breaks
  EXPECT_EQ(ad->loadsStarted(), 2);
}

TEST(AdNetwork, InterstitialCoversTheScreenUntilItsCloseIsPressed) {
  TestGame game;
  AdSdk& sdk = useAdNetwork(game.engine());
  auto ad = sdk.createInterstitial("unit");
  Recorder rec;
  rec.watch(ad->events);
  ad->show();  // not loaded: nothing
  EXPECT_EQ(overlayOf(game.engine()), nullptr);
  ad->load(AdRequest{});
  game.seconds(1);
  ad->show();
  Node* overlay = overlayOf(game.engine());
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->find("Titolo")->get<Text>()->text, "Pubblicità");
  EXPECT_EQ(overlay->get<Canvas>()->sortOrder, kAdSortOrder);
  EXPECT_EQ(rec.seen, std::vector<std::string>{"loaded"}) << "opening arrives in a later frame";
  game.frames(1);
  EXPECT_EQ(rec.seen.back(), "opening");
  EXPECT_FALSE(ad->isLoaded()) << "an ad shows once";

  game.seconds(1.5);
  EXPECT_EQ(overlay->find("Conto")->get<Text>()->text, "Puoi chiudere tra 2 s");
  EXPECT_FALSE(pressOverlay(game.engine())) << "close works only after the countdown";
  game.seconds(1.6);
  EXPECT_EQ(overlay->find("Conto")->get<Text>()->text, "Puoi chiudere l'annuncio");
  ASSERT_TRUE(pressOverlay(game.engine()));
  EXPECT_EQ(rec.seen.back(), "opening") << "closed arrives in a later frame";
  game.frames(1);
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"loaded", "opening", "closed"}));
  EXPECT_EQ(overlayOf(game.engine()), nullptr);
}

// Both kinds of full-screen ad are a card naming the network, counting down,
// and its close button goes on exactly as the end of the ad does.
TEST(AdNetwork, FullScreenAdIsACardNamingTheNetworkWithACountdownAndAClose) {
  struct Case {
    bool video;
    const char* atStart;
    const char* afterTwoSeconds;
  };
  for (const Case& c : {Case{false, "Puoi chiudere tra 3 s", "Puoi chiudere tra 1 s"},
                        Case{true, "Termina tra 10 s", "Termina tra 8 s"}}) {
    SCOPED_TRACE(c.video ? "video" : "interstitial");
    TestGame game;
    AdSdk& sdk = useAdNetwork(game.engine());
    std::shared_ptr<InterstitialAd> interstitial = c.video ? nullptr : sdk.createInterstitial("unit");
    AdEvents& events = c.video ? static_cast<AdEvents&>(sdk.rewardedVideo().events) : interstitial->events;
    Recorder rec;
    rec.watch(events);
    if (c.video) {
      sdk.rewardedVideo().load(AdRequest{}, "video-unit");
      game.seconds(1);
      sdk.rewardedVideo().show();
    } else {
      interstitial->load(AdRequest{});
      game.seconds(1);
      interstitial->show();
    }
    Node* overlay = overlayOf(game.engine());
    ASSERT_NE(overlay, nullptr);
    EXPECT_NE(overlay->find("Rete")->get<Text>()->text.find(kStandInNetworkName), std::string::npos);
    EXPECT_EQ(overlay->find("Conto")->get<Text>()->text, c.atStart);
    ASSERT_NE(overlay->find("Sfondo")->get<Image>(), nullptr);
    game.seconds(2);
    EXPECT_EQ(overlay->find("Conto")->get<Text>()->text, c.afterTwoSeconds);
    game.seconds(9);
    ASSERT_TRUE(pressOverlay(game.engine()));
    game.frames(1);
    EXPECT_EQ(overlayOf(game.engine()), nullptr);
    EXPECT_EQ(rec.seen.back(), "closed");
  }
}

TEST(AdNetwork, OverlaySurvivesASceneLoadAndIgnoresTheTimeScale) {
  TestGame game;
  game->scenes().add("Other", [](Engine& e) { e.createNode("OtherRoot"); });
  AdSdk& sdk = useAdNetwork(game.engine());
  auto ad = sdk.createInterstitial("unit");
  ad->load(AdRequest{});
  game.seconds(1);
  ad->show();
  game->time().setScale(0);  // the game pauses behind the ad
  game->scenes().load(0);
  game.seconds(3.1);
  ASSERT_NE(overlayOf(game.engine()), nullptr);
  EXPECT_TRUE(pressOverlay(game.engine()));
}

TEST(AdNetwork, PressOnTheAdReportsLeavingTheApplication) {
  TestGame game;
  AdSdk& sdk = useAdNetwork(game.engine());
  auto ad = sdk.createInterstitial("unit");
  Recorder rec;
  rec.watch(ad->events);
  ad->load(AdRequest{});
  game.seconds(1);
  ad->show();
  ASSERT_TRUE(pressOverlay(game.engine(), "Sfondo"));
  game.frames(1);
  EXPECT_EQ(rec.seen.back(), "leavingApplication");
}

TEST(AdNetwork, RewardedVideoPaysOnlyWhenWatchedToTheEnd) {
  for (bool watchToEnd : {false, true}) {
    TestGame game;
    AdSdk& sdk = useAdNetwork(game.engine());
    RewardedVideoAd& video = sdk.rewardedVideo();
    EXPECT_EQ(&video, &sdk.rewardedVideo());
    Recorder rec;
    rec.watch(video.events);
    video.load(AdRequest{}, "video-unit");
    game.seconds(1);
    video.show();
    game.seconds(watchToEnd ? 10.1 : 4);
    ASSERT_TRUE(pressOverlay(game.engine())) << "a video can be closed at any time";
    game.frames(1);
    std::vector<std::string> expected =
        watchToEnd ? std::vector<std::string>{"loaded", "opening", "started", "completed", "rewarded", "closed"}
                   : std::vector<std::string>{"loaded", "opening", "started", "closed"};
    EXPECT_EQ(rec.seen, expected);
  }
}

TEST(AdNetwork, BannerShowsOnceLoadedAndLeavesWhenDestroyed) {
  TestGame game;
  AdSdk& sdk = useAdNetwork(game.engine());
  auto banner = sdk.createBannerView("banner-unit", AdSize::smartBanner(), AdPosition::Bottom);
  banner->load(AdRequest{});
  EXPECT_FALSE(banner->onScreen());
  game.seconds(1);
  ASSERT_TRUE(banner->onScreen());
  EXPECT_EQ(banner->node()->find("Annuncio/Titolo")->get<Text>()->text, "Pubblicità");
  banner->destroy();
  game.frames(1);
  EXPECT_EQ(game->find("AdBanner"), nullptr);
  banner->load(AdRequest{});
  game.seconds(1);
  EXPECT_TRUE(banner->onScreen());
}

TEST(AdNetwork, PlacementRegistryHandsOutOneAdPerKnownName) {
  TestGame game;
  AdSdk& sdk = useAdNetwork(game.engine());
  auto ad = sdk.placementInterstitial("Pippo");
  ASSERT_NE(ad, nullptr);
  EXPECT_EQ(ad->adUnitId(), kDefaultPlacementAdUnit);
  EXPECT_EQ(ad, sdk.placementInterstitial("Pippo"));
  EXPECT_EQ(sdk.placementInterstitial("Nessuno"), nullptr);
}

}  // namespace
}  // namespace cc::testing
