// The settings screen: every control reached from the keyboard, every change
// put to work at once and kept for the next start; values from a damaged or
// hand-edited store brought back in range.
#include <gtest/gtest.h>

#include "content/impostazioni.h"
#include "engine/animation/animation.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/store/preferences.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_navigation.h"
#include "scenes/settings_screen.h"
#include "scenes/ui_build.h"

namespace cc {
namespace {

TEST(PlayerSettings, StoredValuesAreBroughtInRange) {
  struct Case {
    float music, effects;
    int textSize, motion;
    PlayerSettings expected;
  } cases[] = {
      {0.3f, 0.7f, 125, 1, {0.3f, 0.7f, 125, true}},
      {5.0f, -2.0f, 130, 7, {1.0f, 0.0f, 100, true}},      // hand-edited: nearest allowed, unknown size is 100
      {0.349f, 0.651f, 150, 0, {0.3f, 0.7f, 150, false}},  // volumes move in tenths
  };
  for (const Case& c : cases) {
    testing::TestGame g;
    Preferences& p = g->service<Preferences>();
    p.setFloat("VolumeMusica", c.music);
    p.setFloat("VolumeEffetti", c.effects);
    p.setInt("DimensioneTesto", c.textSize);
    p.setInt("MovimentoRidotto", c.motion);
    PlayerSettings s = PlayerSettings::read(p);
    EXPECT_FLOAT_EQ(s.music, c.expected.music) << c.music;
    EXPECT_FLOAT_EQ(s.effects, c.expected.effects) << c.effects;
    EXPECT_EQ(s.textSize, c.expected.textSize) << c.textSize;
    EXPECT_EQ(s.reducedMotion, c.expected.reducedMotion) << c.motion;
  }
}

// The mouse's speed scales both pointer axes; inverting Y turns an upward
// motion into looking down. A hand-edited speed falls back to 100 %.
TEST(PlayerSettings, MouseSpeedAndInvertYDriveThePointerAxes) {
  struct Case {
    int stored, invert;
    int speed;
    float up;  // "Mouse Y" after the pointer moves 10 pixels up
  } cases[] = {{100, 0, 100, 1.0f}, {200, 0, 200, 2.0f}, {50, 1, 50, -0.5f}, {130, 1, 100, -1.0f}};
  for (const Case& c : cases) {
    testing::TestGame g;
    Preferences& p = g->service<Preferences>();
    p.setInt("SensibilitaMouse", c.stored);
    p.setInt("InvertiY", c.invert);
    PlayerSettings s = PlayerSettings::read(p);
    EXPECT_EQ(s.mouseSpeed, c.speed) << c.stored;
    s.apply(g.engine());
    Input& input = g->service<Input>();
    input.script().movePointer({100, 100}).wait().movePointer({100, 90});
    g.frames(2);
    EXPECT_NEAR(input.axis("Mouse Y"), c.up, 1e-4f) << c.stored << " " << c.invert;
    EXPECT_NEAR(input.axisSettings("Mouse X")->sensitivity, 0.1f * float(c.speed) / 100, 1e-6f);
  }
}

TEST(SettingsScreen, KeysChangeEverythingAndTheNextStartKeepsIt) {
  testing::TempDir data;
  {
    testing::TestGame g({.dataDir = data.path()});
    g->service<UINavigation>();
    g.loadScene("menu", [](Engine& e) {
      e.createNode("EventSystem").add<EventSystem>();
      Node& canvas = build::uiNode(e, "Menu", nullptr, build::kStretch);
      canvas.add<Canvas>();
      settingsButton(e, canvas, settingsScreen(e), "ButtonSettings", 0, 0, 500);
    });
    const auto press = [&](const char* key) {
      g->service<Input>().script().tapKey(key);
      g.frames(2);
    };
    Audio& audio = g->service<Audio>();
    press("return");  // the first key selects
    press("return");  // opens the screen, on its first row
    Node* screen = g->find(kSettingsCanvas);
    ASSERT_TRUE(screen && screen->activeInHierarchy());
    EXPECT_EQ(EventSystem::current(g.engine())->selected()->name(), "MusicaMeno");
    press("return");
    press("return");  // music 80% → 60%
    EXPECT_FLOAT_EQ(audio.channelVolume(AudioChannel::Music), 0.6f);
    EXPECT_EQ(g->find("Impostazioni/Musica")->get<Text>()->text, "60%");
    press("down");  // effects "-"
    press("return");
    EXPECT_FLOAT_EQ(audio.channelVolume(AudioChannel::Effects), 0.9f);
    EXPECT_FLOAT_EQ(audio.channelVolume(AudioChannel::Music), 0.6f) << "the channels are apart";
    press("down");
    press("return");  // text 100 → 125
    EXPECT_FLOAT_EQ(g->service<UIScreen>().textScale, 1.25f);
    press("down");
    press("return");  // reduced motion on
    EXPECT_TRUE(g->service<MotionSettings>().reduced);
    EXPECT_EQ(g->find("Impostazioni/Movimento/Text")->get<Text>()->text, "Sì");
    press("escape");  // closes, the selection back on the opener
    EXPECT_FALSE(screen->activeInHierarchy());
    EXPECT_EQ(EventSystem::current(g.engine())->selected()->name(), "ButtonSettings");
  }
  testing::TestGame next({.dataDir = data.path()});
  PlayerSettings s = PlayerSettings::read(next->service<Preferences>());
  EXPECT_FLOAT_EQ(s.music, 0.6f);
  EXPECT_FLOAT_EQ(s.effects, 0.9f);
  EXPECT_EQ(s.textSize, 125);
  EXPECT_TRUE(s.reducedMotion);
}

TEST(ReducedMotion, OnceClipsEndAtOnceAndLoopsHoldStill) {
  testing::TestGame g;
  g->service<MotionSettings>().reduced = true;
  Node& n = g->createNode("Moving");
  auto& anim = n.add<Animation>();
  auto slide = std::make_shared<AnimationClipData>();
  slide->name = "Slide";
  slide->animate("", "Transform", "position.x", {{0, 0}, {1, 100}});
  auto loop = std::make_shared<AnimationClipData>(*slide);
  loop->name = "Spin";
  loop->wrapMode = WrapMode::Loop;
  anim.addClip(slide);
  anim.addClip(loop);
  anim.play("Slide");
  g.frames(2);
  EXPECT_FLOAT_EQ(n.transform.position.x, 100);
  EXPECT_FALSE(anim.isPlaying("Slide"));
  anim.play("Spin");
  g.frames(30);
  EXPECT_FLOAT_EQ(n.transform.position.x, 0);
}

}  // namespace
}  // namespace cc
