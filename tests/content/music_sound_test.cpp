#include <gtest/gtest.h>

#include "content/orv_global_music.h"
#include "content/orv_play_sound.h"
#include "content/orv_toggle_sound.h"
#include "engine/audio/audio.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/store/preferences.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"

namespace cc {
namespace {

SoundClip clipNamed(const std::string& name, double seconds = 30) {
  auto c = std::make_shared<SoundClipData>();
  c->name = name;
  c->channels = 1;
  c->sampleRate = 8000;
  c->samples.assign(size_t(seconds * 8000), 0);
  return c;
}

NullAudioBackend& backend(testing::TestGame& g) {
  return dynamic_cast<NullAudioBackend&>(g->service<Audio>().backend());
}

void musicObject(Engine& e, const SoundClip& clip) {
  Node& n = e.createNode("Music");
  n.tag = "Music";
  auto& source = n.add<AudioSource>();
  source.clip = clip;
  source.loop = true;
  source.playOnStart = true;
  n.add<OrvGlobalMusic>();
}

// Two scenes, each with its own music object.
struct TwoScenes {
  TwoScenes(SoundClip first, SoundClip second) {
    g->scenes().add("A", [first](Engine& e) { musicObject(e, first); });
    g->scenes().add("B", [second](Engine& e) { musicObject(e, second); });
    g->scenes().loadNow(0);
    g.frames(30);
    old = g->findWithTag("Music");
    g->scenes().load("B");
    g.frames(2);  // B is built at the end of the first; what it destroys goes at the end of the next
  }
  testing::TestGame g;
  Ref<Node> old;
};

TEST(GlobalMusic, SameClipKeepsTheOldMusicAndRemovesTheNewcomerAtOnce) {
  SoundClip menu = clipNamed("menu");  // one resource, as the resource cache hands it out
  TwoScenes s(menu, menu);
  auto all = s.g->findAllWithTag("Music");
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0], s.old.get());
  EXPECT_EQ(s.old->get<AudioSource>()->volume, 1.0f);
  EXPECT_TRUE(s.old->get<AudioSource>()->isPlaying());
  EXPECT_EQ(backend(s.g).played().size(), 1u);  // the newcomer never sounded
  s.g->scenes().load("A");                      // and again on the way back
  s.g.frames(2);
  EXPECT_EQ(s.g->findAllWithTag("Music").size(), 1u);
  EXPECT_TRUE(s.old);
}

TEST(GlobalMusic, OtherClipCrossFadesInAboutOneSecond) {
  TwoScenes s(clipNamed("menu"), clipNamed("quiz"));
  auto all = s.g->findAllWithTag("Music");
  ASSERT_EQ(all.size(), 2u);
  Ref<Node> fresh = all[0] == s.old.get() ? all[1] : all[0];
  s.g.seconds(0.5);
  ASSERT_TRUE(s.old);
  float oldVolume = s.old->get<AudioSource>()->volume, newVolume = fresh->get<AudioSource>()->volume;
  EXPECT_NEAR(oldVolume, 0.5f, 0.05f);
  EXPECT_NEAR(oldVolume + newVolume, 1.0f, 1e-5f);
  s.g.seconds(0.45);
  EXPECT_TRUE(s.old);  // not before about a second
  s.g.seconds(0.1);
  s.g.frames(1);
  EXPECT_FALSE(s.old);
  ASSERT_TRUE(fresh);
  float last = fresh->get<AudioSource>()->volume;
  EXPECT_LT(last, 1.0f);  // 1 minus the last positive time left
  EXPECT_GT(last, 1.0f - 1.0f / 60 - 1e-4f);
  EXPECT_TRUE(fresh->keptAcrossLoads());
}

void toggleScene(Engine& e, float sourceVolume) {
  Node& sound = e.createNode("Sound");
  sound.tag = "GameController";
  sound.add<AudioSource>().volume = sourceVolume;
  Node& button = e.createNode("ButtonSound");
  button.add<Image>();
  button.add<OrvToggleSound>();
}

TEST(ToggleSound, StoredVolumeSurvivesARestart) {
  testing::TempDir dir;
  {
    testing::TestGame g({.dataDir = dir.path()});
    g.loadScene("Quiz", [](Engine& e) { toggleScene(e, 1); });
    auto* toggle = g->findComponent<OrvToggleSound>();
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->currentState, 1.0f);
    toggle->ToggleSound();
    EXPECT_EQ(g->findWithTag("GameController")->get<AudioSource>()->volume, 0.0f);
  }
  testing::TestGame g({.dataDir = dir.path()});
  g.loadScene("Quiz", [](Engine& e) { toggleScene(e, 1); });
  auto* toggle = g->findComponent<OrvToggleSound>();
  EXPECT_EQ(toggle->currentState, 0.0f);
  EXPECT_EQ(g->findWithTag("GameController")->get<AudioSource>()->volume, 0.0f);
  EXPECT_EQ(toggle->get<Image>()->color.a, 0.5f);
}

TEST(ToggleSound, AnInBetweenVolumeShowsDimmedAndTogglesOn) {
  testing::TestGame g;
  g->service<Preferences>().setFloat("SoundVolume", 0.3f);
  g.loadScene("Quiz", [](Engine& e) { toggleScene(e, 1); });
  auto* toggle = g->findComponent<OrvToggleSound>();
  EXPECT_EQ(toggle->currentState, 0.3f);
  EXPECT_EQ(toggle->get<Image>()->color.a, 0.5f);
  toggle->ToggleSound();
  EXPECT_EQ(toggle->currentState, 1.0f);
  EXPECT_EQ(toggle->get<Image>()->color.a, 1.0f);
  EXPECT_EQ(g->findWithTag("GameController")->get<AudioSource>()->volume, 1.0f);
}

TEST(ToggleSound, WithoutAStoredValueStartsFromTheSourcesVolume) {
  testing::TestGame g;
  g.loadScene("Quiz", [](Engine& e) { toggleScene(e, 0.7f); });
  EXPECT_EQ(g->findComponent<OrvToggleSound>()->currentState, 0.7f);
  EXPECT_EQ(g->service<Preferences>().getFloat("SoundVolume", -1), 0.7f);
}

TEST(PlaySound, PlaysOnceOnTheTaggedSourceOrNotAtAll) {
  struct Case {
    const char* name;
    std::string tag;
    bool withClip;
    size_t played;
  };
  const Case cases[] = {{"tag and clip", "Sound", true, 1},
                        {"empty tag", "", true, 0},
                        {"no clip", "Sound", false, 0},
                        {"no object with the tag", "Nothing", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestGame g;
    g.loadScene("S", [&](Engine& e) {
      Node& source = e.createNode("Sound");
      source.tag = "Sound";
      source.add<AudioSource>();
      auto& p = e.createNode("Click").add<OrvPlaySound>();
      p.soundSourceTag = c.tag;
      if (c.withClip) p.sound = clipNamed("click", 0.2);
    });
    g.frames(2);
    EXPECT_EQ(backend(g).played().size(), c.played);
  }
}

}  // namespace
}  // namespace cc
