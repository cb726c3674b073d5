// The interstitial gates between scenes: held loads released when the ad
// closes, at once when none is ready, or when the scene says so.
#include <gtest/gtest.h>

#include "ad_test_support.h"
#include "ads/advertiser.h"
#include "ads/carica_interstiziale.h"
#include "ads/google_comprato.h"
#include "ads/interstiziale.h"
#include "ads/interstiziale2.h"
#include "engine/app/application.h"
#include "engine/engine.h"

namespace cc::testing {
namespace {

constexpr int kMenu = 2;

// Build list: 0 boot, 1 sign-in, 2 menu, then the scene under test.
void addBuildList(TestGame& game) {
  for (const char* name : {"Boot", "Login", "Menu"})
    game->scenes().add(name, [name](Engine& e) { e.createNode(std::string("Root ") + name); });
}

struct QuizGame : TestGame {
  explicit QuizGame(double fill = 1, double latency = 0.5, bool preloader = true) {
    useAdNetwork(engine(), fill, latency);
    addBuildList(*this);
    quiz = loadScene("Quiz", [preloader](Engine& e) {
      for (const char* n : {"CanvasGameOver", "GameController", "CanvasVictory"}) e.createNode(n);
      if (preloader) e.createNode(kPreloaderObject).add<CaricaInterstiziale>().AdsID = "quiz-interstitial";
      Node& gate = e.createNode("Fine");
      gate.add<Interstiziale>();
      gate.setActive(false);
    });
  }
  CaricaInterstiziale* preloader() {
    Node* n = engine().find(kPreloaderObject);
    return n ? n->get<CaricaInterstiziale>() : nullptr;
  }
  // What the quiz controller does 2 s into the quiz.
  void preload() { preloader()->LanciaFunzione(); }
  // The end of the quiz switches the gate on; it starts in the next frame.
  void endQuiz() {
    engine().roots().back()->setActive(true);
    frames(1);
  }
  int active() { return engine().scenes().activeIndex(); }
  int quiz = -1;
};

TEST(EndOfQuizGate, WithALoadedAdTheMenuComesOnlyAfterTheCloseIsPressed) {
  QuizGame game;
  game.seconds(2);
  game.preload();
  game.seconds(3);
  ASSERT_TRUE(game.preloader()->interstitiale->isLoaded());
  game.endQuiz();
  for (const char* n : {"CanvasGameOver", "GameController", "CanvasVictory"})
    EXPECT_EQ(game->find(n), nullptr) << n << " is gone at the gate's start";
  game.seconds(0.4);
  EXPECT_EQ(overlayOf(game.engine()), nullptr);
  game.seconds(0.2);
  ASSERT_NE(overlayOf(game.engine()), nullptr) << "the ad shows 0.5 s after the gate starts";
  game.seconds(10);
  EXPECT_EQ(game.active(), game.quiz) << "the menu waits for the ad";
  ASSERT_TRUE(pressOverlay(game.engine()));
  EXPECT_EQ(game.active(), game.quiz);
  game.frames(1);
  EXPECT_EQ(game.active(), kMenu);
  EXPECT_NE(game->find("Root Menu"), nullptr);
  EXPECT_EQ(overlayOf(game.engine()), nullptr);
}

TEST(EndOfQuizGate, WithNoAdReadyTheMenuComesAtTheShowAttempt) {
  struct Case {
    const char* why;
    double fill, latency;
    bool preloader, preloaded;
  };
  for (const Case& c : {Case{"load failed", 0, 0.5, true, true}, Case{"load too slow", 1, 30, true, true},
                        Case{"quiz ended before the preload", 1, 0.5, true, false},
                        Case{"no preloader in the scene", 1, 0.5, false, false}}) {
    QuizGame game(c.fill, c.latency, c.preloader);
    game.seconds(2);
    if (c.preloaded) game.preload();
    game.seconds(1);
    game.endQuiz();
    game.seconds(0.4);
    EXPECT_EQ(game.active(), game.quiz) << c.why;
    game.seconds(0.2);
    EXPECT_EQ(game.active(), kMenu) << c.why;
    EXPECT_EQ(overlayOf(game.engine()), nullptr) << c.why;
  }
}

TEST(EndOfQuizGate, ShowsTheAdOfTheLastPreload) {
  QuizGame game;
  game.preload();
  auto first = game.preloader()->interstitiale;
  game.preload();
  auto second = game.preloader()->interstitiale;
  EXPECT_NE(first, second);
  game.seconds(1);
  game.endQuiz();
  game.seconds(0.6);
  EXPECT_EQ(second->state(), AdObject::State::Showing);
  EXPECT_EQ(first->state(), AdObject::State::Loaded);
}

struct FacadeGateGame : TestGame {
  explicit FacadeGateGame(double fill) {
    engine().service<Application>().setPlatform(Platform::Android);
    useAdNetwork(engine(), fill);
    bootScenes();
    gate = loadScene("Gate", [](Engine& e) { e.createNode("Gate").add<GoogleComprato>(); });
    frames(1);
    engine().scenes().loaded.connect([this](int i) { order.push_back(i); }).release();
  }
  void bootScenes() {
    engine().scenes().add(
        "Boot", [](Engine& e) { e.createNode("Ads").add<Advertiser>().androidInterstitialId = "menu-interstitial"; });
    addLoginAndMenu();
    engine().scenes().loadNow(0);
    frames(1);  // the facade starts in the first scene
  }
  void addLoginAndMenu() {
    engine().scenes().add("Login", [](Engine& e) { e.createNode("Root Login"); });
    engine().scenes().add("Menu", [](Engine& e) { e.createNode("Root Menu"); });
  }
  GoogleComprato& component() { return *engine().find("Gate")->get<GoogleComprato>(); }
  int gate = -1;
  std::vector<int> order;
};

TEST(FacadeGate, ShowsTheFacadesAdAndHoldsBothLoadsUntilNuoveScene) {
  for (double fill : {1.0, 0.0}) {
    FacadeGateGame game(fill);
    game.seconds(2.1);
    EXPECT_EQ(overlayOf(game.engine()) != nullptr, fill > 0) << "fill " << fill;
    game.seconds(10);
    pressOverlay(game.engine());
    game.seconds(1);
    EXPECT_EQ(game->scenes().activeIndex(), game.gate) << "nothing moves on before NuoveScene";
    EXPECT_TRUE(game.order.empty());
    game.component().NuoveScene();
    game.frames(3);
    EXPECT_EQ(game.order, (std::vector<int>{kMenu, 0})) << "the menu is released first";
  }
}

TEST(PlacementGate, LeavesForTheFirstSceneInItsStartStep) {
  TestGame game;
  useAdNetwork(game.engine());
  addBuildList(game);
  game.loadScene("Placement", [](Engine& e) { e.createNode("Gate").add<Interstiziale2>(); });
  Interstiziale2& gate = *game->find("Gate")->get<Interstiziale2>();
  EXPECT_EQ(gate.adUnitId, "ca-app-pub-3940256099942544/1033173712");
  game.frames(1);
  EXPECT_EQ(game->scenes().activeIndex(), 0);
  EXPECT_EQ(overlayOf(game.engine()), nullptr);
  game.seconds(1);
  EXPECT_TRUE(game.logged("Initialized MobileAds"));
  EXPECT_TRUE(game->service<AdSdk>().placementInterstitial("Pippo")->isLoaded());
}

}  // namespace
}  // namespace cc::testing
