// The sign-in scene as the player meets it: the boot routes to it, the social
// login opens the name dialog, a typed name signs in and reaches the menu, an
// empty name asks again, "Annulla" stays, "Gioca senza accedere" plays as a
// guest, and the menu's sign-out comes back here.
#include "scenes/signin_scene.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui_navigation.h"
#include "platform/cloud/cloud.h"
#include "scenes/name_dialog.h"
#include "scenes/ui_build.h"

namespace cc::testing {
namespace {

// Boot, sign-in and a menu holding only the account buttons, at build indices 0, 1 and 2.
struct SignInGame {
  TestGame game;
  SignInGame() {
    auto& scenes = game->scenes();
    scenes.add("Avvio", addBootRouting);
    scenes.add("Accesso", buildSignInScene);
    scenes.add("Menu", [](Engine& e) {
      e.createNode("EventSystem").add<EventSystem>();
      Node& canvas = build::uiNode(e, "MenuCanvas", nullptr, build::kStretch);
      canvas.add<Canvas>();
      addAccountButtons(e, canvas, {{0.5f, 0.5f}, {0, 300}, {420, 100}}, {{0.5f, 0.5f}, {0, 180}, {420, 100}},
                        {{0.5f, 0.5f}, {0, -300}, {560, 110}});
    });
    scenes.loadNow(0);
    settleFrames(3);
  }
  // Frames with the cloud's worker caught up in between.
  void settleFrames(int n) {
    for (int i = 0; i < n; ++i) {
      game->service<CloudService>().waitUntilIdle();
      game.frames(1);
    }
  }
  bool tap(const std::string& path) {
    bool hit = tapPath(game.engine(), path);
    settleFrames(4);
    return hit;
  }
  Node* dialog() { return game->find(kNameDialog); }
  ScriptedInput& keys() { return game->service<Input>().script(); }
};

const std::string kSocial = std::string(kSignInCanvas) + "/AccediSocial";

TEST(SignInScene, ATypedNameSignsInAndReachesTheMenu) {
  SignInGame s;
  ASSERT_EQ(s.game->scenes().activeIndex(), 1);
  ASSERT_TRUE(s.tap(kSocial));
  ASSERT_NE(s.dialog(), nullptr);
  s.keys().typeText("  Nicolò ").wait().typeText(" Zoè").wait().tapKey("return");
  s.settleFrames(8);
  EXPECT_EQ(s.dialog(), nullptr);
  EXPECT_EQ(s.game->scenes().activeIndex(), 2);
  auto user = s.game->service<CloudService>().currentUser();
  ASSERT_TRUE(user);
  EXPECT_EQ(user->displayName, "Nicolò Zoè");  // blanks trimmed and made one
  EXPECT_TRUE(s.game.logged("Menu: accesso come Nicolò Zoè"));
  EXPECT_EQ(s.game->find("MenuCanvas/StatoAccesso")->get<Text>()->text, "Giochi come Nicolò Zoè");
  EXPECT_EQ(s.game->find("MenuCanvas/ButtonEsciAccount/Text")->get<Text>()->text, "Esci dall'account");

  ASSERT_TRUE(s.tap("MenuCanvas/ButtonEsciAccount"));
  EXPECT_EQ(s.game->scenes().activeIndex(), 1);
  EXPECT_FALSE(s.game->service<CloudService>().currentUser());
}

TEST(SignInScene, AnEmptyNameAsksAgainAndAnnullaStaysSignedOut) {
  SignInGame s;
  ASSERT_TRUE(s.tap(kSocial));
  s.keys().typeText("   ");
  s.settleFrames(2);
  ASSERT_TRUE(s.tap(std::string(kNameDialog) + "/Finestra/Pulsanti/Accedi"));
  ASSERT_NE(s.dialog(), nullptr);
  EXPECT_EQ(s.game->find(std::string(kNameDialog) + "/Finestra/Suggerimento")->get<Text>()->text,
            "Scrivi il nome con cui vuoi comparire in classifica");
  ASSERT_TRUE(s.tap(std::string(kNameDialog) + "/Finestra/Pulsanti/Annulla"));
  EXPECT_EQ(s.dialog(), nullptr);
  EXPECT_EQ(s.game->scenes().activeIndex(), 1);
  EXPECT_FALSE(s.game->service<CloudService>().currentUser());
  EXPECT_EQ(s.game.log().count("Facebook is not Logged in!"), 2u);  // at start, and after the cancelled login

  // The device account's dialog works the same way.
  ASSERT_TRUE(s.tap(std::string(kSignInCanvas) + "/AccediDispositivo"));
  ASSERT_NE(s.dialog(), nullptr);
  s.keys().typeText("Anna").wait().tapKey("return");
  s.settleFrames(8);
  EXPECT_EQ(s.game->scenes().activeIndex(), 2);
  EXPECT_EQ(s.game->service<CloudService>().currentUser().value_or(CloudUser{}).displayName, "Anna");
}

TEST(SignInScene, EscapeCancelsTheNameDialogWhileTheFieldHasTheKeys) {
  SignInGame s;
  bool wentBack = false;
  s.game->service<UINavigation>().back = [&] { wentBack = true; };
  ASSERT_TRUE(s.tap(kSocial));
  s.keys().typeText("Ugo").wait().tapKey("escape");
  s.settleFrames(4);
  EXPECT_EQ(s.dialog(), nullptr);
  EXPECT_FALSE(wentBack);  // the dialog's own way back, not the screen's
  EXPECT_EQ(s.game->scenes().activeIndex(), 1);
  EXPECT_FALSE(s.game->service<CloudService>().currentUser());
}

TEST(SignInScene, PlayingWithoutSigningInReachesTheMenuAsAGuest) {
  SignInGame s;
  ASSERT_TRUE(s.tap(std::string(kSignInCanvas) + "/GiocaSenzaAccedere"));
  EXPECT_EQ(s.game->scenes().activeIndex(), 2);
  EXPECT_FALSE(s.game->service<CloudService>().currentUser());
  EXPECT_TRUE(s.game.logged("Menu: gioco senza accesso"));
  // The account button leads back to the sign-in scene.
  EXPECT_EQ(s.game->find("MenuCanvas/ButtonEsciAccount/Text")->get<Text>()->text, "Accedi");
  ASSERT_TRUE(s.tap("MenuCanvas/ButtonEsciAccount"));
  EXPECT_EQ(s.game->scenes().activeIndex(), 1);
}

}  // namespace
}  // namespace cc::testing
