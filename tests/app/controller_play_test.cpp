// The whole game from a game controller alone, headless: the d-pad and A play
// without signing in, A starts the free quiz from the menu and the quiz's start screen, Start pauses and B resumes, the
// d-pad and A answer until the level ends.
#include <gtest/gtest.h>

#include "app/centocubi/game.h"
#include "app/centocubi/quiz_event_log.h"
#include "engine/input/input.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui_navigation.h"
#include "platform/cloud/cloud.h"

namespace cc {
namespace {

TEST(ControllerPlay, APadAlonePlaysALevelToItsEnd) {
  testing::TestGame g;
  g->service<UINavigation>();
  GameOptions options;
  options.assetsDir = CENTOCUBI_ASSETS_DIR;
  setupGame(g.engine(), options);
  Node& log = g->createNode("QuizEventLog");
  log.keepAcrossLoads();
  log.add<QuizEventLog>();
  ScriptedInput& pad = g->service<Input>().script();
  const auto press = [&](const char* button, double after = 0.3) {
    pad.tapKey(button);
    g.seconds(after);
  };

  g.frames(1);
  g->service<CloudService>().waitUntilIdle();  // the first scene routes once the cloud has opened
  g.seconds(1);
  // The sign-in scene: the first press selects the social login, two down is "Gioca senza accedere".
  press("pad down");
  press("pad down");
  press("pad down");
  press("pad a", 1);
  ASSERT_TRUE(g.logged("Menu: gioco senza accesso"));
  press("pad a");     // selects "Gioca" (the journey)
  press("pad down");  // "Quiz libero", the quiz on its own, under it
  press("pad a", 1.5);
  ASSERT_TRUE(g.logged("Vite: 3"));
  press("pad a");       // the start screen: the first press shows where the selection is
  press("pad a", 1.5);  // "Gioca"
  ASSERT_TRUE(g.until([&] { return g.logged("Domanda:"); }, 600));
  press("pad start");
  EXPECT_TRUE(g.logged("Pausa"));
  press("pad b");
  EXPECT_TRUE(g.logged("Si riprende"));

  for (int i = 0; i < 400 && !g.logged("Fine:"); ++i) {
    press(i % 2 == 0 ? "pad down" : "pad left", 0.2);  // away from the pause button, top right
    press("pad a", 0.3);
  }
  EXPECT_TRUE(g.logged("Risposta:"));
  EXPECT_TRUE(g.logged("Fine:"));
}

}  // namespace
}  // namespace cc
