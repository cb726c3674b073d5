#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/engine.h"
#include "engine/testing/test_game.h"

namespace cc {
namespace {

constexpr double kFrame = 0.1;

SoundClip silence(const std::string& name, double seconds) {
  auto c = std::make_shared<SoundClipData>();
  c->name = name;
  c->sampleRate = 1000;
  c->channels = 1;
  c->samples.assign(size_t(seconds * 1000), 0);
  return c;
}

struct AudioTest : ::testing::Test {
  testing::TestGame game;
  NullAudioBackend* backend = nullptr;
  AudioSource* source = nullptr;
  void SetUp() override {
    auto b = std::make_unique<NullAudioBackend>();
    backend = b.get();
    game->service<Audio>().setBackend(std::move(b));
    game.loadScene("sound", [&](Engine& e) { source = &e.createNode("Speaker").add<AudioSource>(); });
    game.frames(1, kFrame);
  }
  void step(int n = 1) { game.frames(n, kFrame); }
  const NullAudioBackend::Voice* last() const { return backend->voice(backend->played().back().voice); }
};

TEST_F(AudioTest, ClipPlaysForItsLengthThenStops) {
  source->clip = silence("Ding", 0.5);
  source->play();
  EXPECT_TRUE(source->isPlaying());
  ASSERT_EQ(backend->played().size(), 1u);
  EXPECT_EQ(backend->played()[0].name, "Ding");
  step(3);
  EXPECT_NEAR(source->time(), 0.3, 1e-9);
  source->pause();
  EXPECT_FALSE(source->isPlaying());
  step(10);
  EXPECT_NEAR(source->time(), 0.3, 1e-9);  // paused: the position holds
  source->unpause();
  step(1);
  EXPECT_TRUE(source->isPlaying());
  step(1);
  EXPECT_FALSE(source->isPlaying());  // 0.5 s have played
  EXPECT_EQ(backend->activeVoices(), 0u);
}

TEST_F(AudioTest, OneShotsPlayOverTheClipAndStopStopsAll) {
  source->clip = silence("Music", 10);
  source->loop = true;
  source->play();
  source->playOneShot(silence("Click", 0.2), 0.5f);
  source->playOneShot(silence("Click", 0.2));
  EXPECT_EQ(backend->activeVoices(), 3u);
  EXPECT_FLOAT_EQ(backend->played()[1].settings.volume, 0.5f);
  EXPECT_FALSE(backend->played()[1].settings.loop);  // a one-shot never loops
  step(3);
  EXPECT_EQ(backend->activeVoices(), 1u);  // the one-shots are over, the music goes on
  source->playOneShot(silence("Click", 0.2));
  source->stop();
  EXPECT_EQ(backend->activeVoices(), 0u);
  EXPECT_FALSE(source->isPlaying());
  source->playOneShot(silence("Click", 0.2));
  EXPECT_TRUE(source->isPlaying());  // a one-shot alone makes the source sound
  EXPECT_FALSE(source->clipActive());
}

TEST_F(AudioTest, VolumePitchLoopAndListenerFollowWhilePlaying) {
  source->clip = silence("Music", 1);
  source->volume = 0.8f;
  source->play();
  EXPECT_FLOAT_EQ(last()->settings.volume, 0.8f);
  source->volume = 0.5f;
  source->pitch = 2;
  source->loop = true;
  game->service<Audio>().setListenerVolume(0.5f);
  step();
  EXPECT_FLOAT_EQ(last()->settings.volume, 0.25f);
  EXPECT_FLOAT_EQ(last()->settings.pitch, 2);
  step(6);  // 0.1 s at pitch 1, then 1.2 s of clip at pitch 2: looped round
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.3, 1e-9);
}

TEST_F(AudioTest, PlayRestartsAndSetTimeJumps) {
  source->clip = silence("Music", 2);
  source->setTime(1.5);  // before playing: where the next play starts
  source->play();
  EXPECT_DOUBLE_EQ(backend->played().back().settings.startAt, 1.5);
  step(2);
  EXPECT_NEAR(source->time(), 1.7, 1e-9);
  source->play();  // from the start again, one voice
  EXPECT_EQ(backend->activeVoices(), 1u);
  EXPECT_DOUBLE_EQ(source->time(), 0);
  source->setTime(1.0);
  EXPECT_DOUBLE_EQ(source->time(), 1.0);
  EXPECT_EQ(backend->activeVoices(), 1u);
}

TEST_F(AudioTest, DisabledOrDestroyedSourceFallsSilent) {
  source->clip = silence("Music", 5);
  source->play();
  source->setEnabled(false);
  EXPECT_EQ(backend->activeVoices(), 0u);
  source->setEnabled(true);
  source->play();
  game->destroy(source->node());
  step();
  EXPECT_EQ(backend->activeVoices(), 0u);
}

TEST_F(AudioTest, PlayOnStartAndEmptyClips) {
  AudioSource* s = nullptr;
  game.loadScene("two", [&](Engine& e) {
    s = &e.createNode("Music").add<AudioSource>();
    s->clip = silence("Theme", 3);
    s->playOnStart = true;
  });
  step();
  EXPECT_TRUE(s->isPlaying());
  s->clip = nullptr;
  s->play();  // no clip: silence, no voice
  EXPECT_FALSE(s->isPlaying());
  s->playOneShot(nullptr);
  s->playOneShot(silence("Empty", 0));  // nothing to play: refused by the backend
  EXPECT_TRUE(game.logged("cannot play 'Empty'"));
}

}  // namespace
}  // namespace cc
