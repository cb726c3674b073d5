// The game's own build list around signing in: a fresh start reaches the
// sign-in scene, a guest reaches the menu, whose buttons open the ranking at
// build index 5 and the quick ranking and come back; a name typed in the
// social login signs in, a restart goes straight to the menu, and signing out
// comes back to the sign-in scene. A new journey keeps the device's record keys.
#include <gtest/gtest.h>

#include "app/centocubi/game.h"
#include "engine/input/input.h"
#include "engine/store/preferences.h"
#include "engine/store/save_store.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"
#include "platform/cloud/cloud.h"
#include "scenes/menu_scene.h"
#include "scenes/name_dialog.h"
#include "scenes/ranking_scene.h"
#include "scenes/signin_scene.h"
#include "world/keys.h"

namespace cc {
namespace {

struct Game {
  testing::TestGame g;
  Game() {
    GameOptions options;
    options.assetsDir = CENTOCUBI_ASSETS_DIR;
    setupGame(g.engine(), options);
    settle(1.5);
  }
  // Seconds of frames with the cloud's worker caught up between them.
  void settle(double seconds) {
    for (double t = 0; t < seconds; t += 0.1) {
      g->service<CloudService>().waitUntilIdle();
      g.seconds(0.1);
    }
  }
  int scene() { return g->scenes().activeIndex(); }
  // Taps the button at `path`, which must be there, and lets its scene load.
  void tap(const std::string& path) {
    ASSERT_TRUE(tapPath(g.engine(), path)) << path;
    settle(1.5);
  }
  std::string text(const std::string& path) {
    Node* n = g->find(path);
    return n && n->get<Text>() ? n->get<Text>()->text : "<" + path + " missing>";
  }
};

const std::string kGuest = std::string(kSignInCanvas) + "/GiocaSenzaAccedere";
const std::string kSocial = std::string(kSignInCanvas) + "/AccediSocial";
const std::string kAccount = std::string(kMenuCanvas) + "/ButtonEsciAccount";

TEST(GameFlow, TheBuildListHoldsTheSignInAtOneAndTheRankingAtFive) {
  Game game;
  EXPECT_EQ(game.g->scenes().indexOf("Accesso"), 1);
  EXPECT_EQ(game.g->scenes().indexOf("Classifica"), 5);
  EXPECT_GT(game.g->scenes().indexOf(kQuickRankingScene), 106);  // after the fixed scenes
  // A fresh start: no account remembered, so the sign-in scene.
  ASSERT_EQ(game.scene(), 1);
  ASSERT_NE(game.g->find(kGuest), nullptr);

  game.tap(kGuest);
  ASSERT_EQ(game.scene(), 2);
  EXPECT_EQ(game.text(kAccount + "/Text"), "Accedi");

  struct Case {
    std::string button;  // in the menu, or in its "Extra" panel
    const char* canvas;  // of the scene it opens
    int index;           // -1: by name
    const char* back;    // the way back, on that canvas
  };
  for (const Case& c :
       {Case{std::string(kMenuCanvas) + "/ButtonRanking", kRankingCanvas, 5, "Indietro"},
        Case{std::string(kExtraEntries) + "/ButtonClassificaVeloce", kQuickRankingCanvas, -1, "Indietro"}}) {
    SCOPED_TRACE(c.button);
    if (c.button.starts_with(kExtraEntries)) game.tap(kMenuExtra);
    game.tap(c.button);
    EXPECT_NE(game.g->find(c.canvas), nullptr);
    if (c.index >= 0)
      EXPECT_EQ(game.scene(), c.index);
    else
      EXPECT_EQ(game.scene(), game.g->scenes().indexOf(kQuickRankingScene));
    game.tap(std::string(c.canvas) + "/" + c.back);
    EXPECT_EQ(game.scene(), 2);
  }

  // "Accedi" for a guest leads to the sign-in scene.
  game.tap(kAccount);
  EXPECT_EQ(game.scene(), 1);
}

TEST(GameFlow, ASignedInPlayerIsRememberedAtTheNextStartAndSignsOutToTheSignInScene) {
  Game game;
  ASSERT_EQ(game.scene(), 1);
  game.tap(kSocial);
  ASSERT_NE(game.g->find(kNameDialog), nullptr);
  game.g->service<Input>().script().typeText("Anna").wait().tapKey("return");
  game.settle(2);
  ASSERT_EQ(game.scene(), 2);
  EXPECT_TRUE(game.g.logged("Menu: accesso come Anna"));
  EXPECT_EQ(game.text(kAccount + "/Text"), "Esci dall'account");

  // The first scene again, as at a restart: the remembered account goes to the menu.
  game.g->scenes().load(0);
  game.settle(2);
  EXPECT_EQ(game.scene(), 2);
  ASSERT_TRUE(game.g->service<CloudService>().currentUser());

  game.tap(kAccount);
  EXPECT_EQ(game.scene(), 1);
  EXPECT_FALSE(game.g->service<CloudService>().currentUser());
}

TEST(GameFlow, ANewJourneyKeepsTheDevicesRecordKeys) {
  Game game;
  auto& prefs = game.g->service<Preferences>();
  prefs.setInt(keys::primoAvvioDbSocial.name, 1);
  prefs.setInt(keys::primoAvvioDbPlatform.name, 1);
  auto& store = game.g->service<SaveStore>();
  SaveRoot total = store.openForWriting(keys::punteggioSalvato.root);
  total.writeInt(keys::punteggioSalvato.key, 70);
  store.commit(total);
  game.tap(kGuest);
  ASSERT_EQ(game.scene(), 2);
  game.tap(kMenuNewJourney);
  game.tap(kMenuConfirmYes);
  EXPECT_EQ(game.scene(), 2);  // the reset, then the menu again
  EXPECT_EQ(store.openForReading(keys::punteggioSalvato.root).readInt(keys::punteggioSalvato.key), 0);
  EXPECT_EQ(prefs.getInt(keys::primoAvvioDbSocial.name), 1);
  EXPECT_EQ(prefs.getInt(keys::primoAvvioDbPlatform.name), 1);
}

}  // namespace
}  // namespace cc
