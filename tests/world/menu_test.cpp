// The main menu: the music switch, the panel, the buttons that leave it, and
// the scene helpers of the menu's flow.
#include "world/menu.h"

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/ui.h"
#include "tests/world/world_fixture.h"

using namespace cc;
using cc::testing::WorldGame;

namespace {
void menu(Engine& e) {
  Node& m = e.createNode("Menu");
  auto& tessarol = m.add<MenuTessarol>();
  tessarol.Tela1 = e.createNode("Tela1");
  tessarol.yourButton = e.createNode("Bottone").add<Button>();
}
SoundClip tenSecondsOfSilence() {
  auto c = std::make_shared<SoundClipData>();
  c->sampleRate = 1000;
  c->channels = 1;
  c->samples.assign(10000, 0);
  return c;
}
MenuTessarol& tessarolOf(WorldGame& g) { return *g->find("Menu")->get<MenuTessarol>(); }
}  // namespace

TEST(Menu, TheMusicSwitchFollowsTheStoredText) {
  struct Case {
    const char* name;
    std::optional<std::string> stored;
    int presses;
    int32_t toggle;
    std::string text;
  };
  const Case cases[] = {
      {"absent: the first press turns the music off", std::nullopt, 1, 1, "true"},
      {"from \"false\" two presses end where they started", "false", 2, 0, "false"},
      {"an unknown text counts as \"false\"", "boh", 1, 1, "true"},
      {"from \"true\" one press turns it on", "true", 1, 0, "false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorldGame g({{scenes::kMenu, menu}});
    if (c.stored) g.prefs().setText("InterruttoreisShowing", *c.stored);
    g->scenes().loadNow(scenes::kMenu);
    for (int i = 0; i < c.presses; ++i) {
      g->find("Menu")->send("PulsanteMusica");
      g.frames(1);  // the menu reloads
    }
    EXPECT_EQ(g.prefs().getInt("ToggleSuono"), c.toggle);
    EXPECT_EQ(g.prefs().getText("InterruttoreisShowing"), c.text);
    EXPECT_EQ(g.loaded, std::vector<int>(size_t(c.presses + 1), scenes::kMenu));
  }
}

TEST(Menu, MusicaOnClickFlipsItsOwnStateAndLeavesTheStoredText) {
  WorldGame g({{scenes::kMenu, menu}});
  g->scenes().loadNow(scenes::kMenu);
  g->find("Menu")->send("MusicaOnClick");  // isShowing was false
  EXPECT_EQ(g.prefs().getInt("ToggleSuono"), 1);
  EXPECT_TRUE(tessarolOf(g).isShowing);
  g->find("Menu")->send("MusicaOnClick");
  EXPECT_EQ(g.prefs().getInt("ToggleSuono"), 0);
  EXPECT_FALSE(g.prefs().has("InterruttoreisShowing"));
}

TEST(Menu, ThePanelButtonShowsThenHidesItsPanelAndTheOthersLeave) {
  WorldGame g({{scenes::kMenu, menu}});
  g->scenes().loadNow(scenes::kMenu);
  Node& m = *g->find("Menu");
  Node& panel = *tessarolOf(g).Tela1;
  m.send("Pulsante2");
  EXPECT_TRUE(panel.activeSelf());
  m.send("Pulsante2");
  EXPECT_FALSE(panel.activeSelf());

  // The extra click handler logs on the next click of the button, once: the
  // two presses added it once.
  tessarolOf(g).yourButton->click();
  EXPECT_EQ(g.log().count("You have clicked the button!"), 1u);
  for (int i = 0; i < 5; ++i) m.send("Pulsante2");
  tessarolOf(g).yourButton->click();
  EXPECT_EQ(g.log().count("You have clicked the button!"), 2u);

  m.send("ApriGooglePlay");
  auto& opener = dynamic_cast<RecordingOpener&>(g->service<Application>().opener());
  EXPECT_EQ(opener.opened, std::vector<std::string>{tessarolOf(g).storePage});
  m.send("Pulsante1");
  g.frames(1);
  EXPECT_EQ(g.loaded.back(), scenes::kRanking);

  g->scenes().loadNow(scenes::kMenu);
  g->find("Menu")->send("ChiudiApp");
  EXPECT_TRUE(g->service<Application>().quitRequested());
}

TEST(Menu, BackgroundMusicPlaysOnlyInTheMenuAndByTheStoredChoice) {
  struct Case {
    int scene;
    std::optional<int32_t> toggle;
    bool playing;
  };
  const Case cases[] = {{scenes::kMenu, std::nullopt, true}, {scenes::kMenu, 1, false}, {scenes::kWorld, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    auto withMusic = [](Engine& e) {
      Node& n = e.createNode("Musica");
      n.add<AudioSource>().clip = tenSecondsOfSilence();
      n.add<SuonoBackground>();
    };
    WorldGame g({{c.scene, withMusic}});
    if (c.toggle) g.prefs().setInt("ToggleSuono", *c.toggle);
    g->scenes().loadNow(c.scene);
    g.frames(2);
    EXPECT_EQ(g->find("Musica")->get<AudioSource>()->isPlaying(), c.playing);
    EXPECT_EQ(bool(g->find("Musica")->get<SuonoBackground>()->audio), c.scene == scenes::kMenu);
  }
}

TEST(Menu, OpeningSceneZeroLoadsItThenTheMenuAndItAgain) {
  WorldGame g;
  g.start("Apri", [](Engine& e) { e.createNode("Apri").add<ApriScena0>(); });
  g.frames(3);
  EXPECT_EQ(g.loaded.front(), scenes::kFirst);
  EXPECT_EQ(g.loaded, (std::vector<int>{scenes::kFirst, scenes::kMenu, scenes::kFirst}));
}

TEST(Menu, TheDialogCloserHidesItsWindow) {
  WorldGame g;
  g.start("Dialogo", [](Engine& e) {
    Node& w = e.createNode("Finestra");
    e.createNode("Chiudi").add<ScomparireDialogo>().FinestraDialogo = w;
  });
  g->find("Chiudi")->send("TogliFinestraDialogo");
  EXPECT_FALSE(g->roots()[0]->activeSelf());
}
