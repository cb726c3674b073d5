#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/sdl_audio_backend.h"

namespace cc {
namespace {

SoundClip tone(double seconds, int rate = 22050, int channels = 1) {
  auto c = std::make_shared<SoundClipData>();
  c->name = "Tone";
  c->sampleRate = rate;
  c->channels = channels;
  c->samples.resize(size_t(seconds * rate) * size_t(channels));
  for (size_t i = 0; i < c->samples.size(); ++i) c->samples[i] = int16_t((i / 20) % 2 ? 3000 : -3000);
  return c;
}

// Steps the backend on real time until the voice ends; the seconds that took (or -1).
double waitForEnd(SdlAudioBackend& b, VoiceId v, double limit = 3.0) {
  auto start = std::chrono::steady_clock::now(), last = start;
  while (b.isActive(v)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    auto now = std::chrono::steady_clock::now();
    b.update(std::chrono::duration<double>(now - last).count());
    last = now;
    if (std::chrono::duration<double>(now - start).count() > limit) return -1;
  }
  return std::chrono::duration<double>(last - start).count();
}

struct SdlAudioTest : ::testing::Test {
  std::unique_ptr<SdlAudioBackend> backend;
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    backend = SdlAudioBackend::open(error);
    ASSERT_TRUE(backend) << error;
  }
};

TEST_F(SdlAudioTest, VoicePlaysOnTheDummyDeviceAndEnds) {
  VoiceId v = backend->play(tone(0.1), {});
  ASSERT_NE(v, 0u);
  EXPECT_TRUE(backend->isActive(v));
  double took = waitForEnd(*backend, v);
  EXPECT_GT(took, 0.0);
  EXPECT_FALSE(backend->isActive(v));
  EXPECT_EQ(backend->position(v), 0.0);
}

TEST_F(SdlAudioTest, PausedAndLoopingVoicesStayUntilStopped) {
  VoiceId paused = backend->play(tone(0.4, 44100, 2), {});  // longer than the device's first buffers
  VoiceId looping = backend->play(tone(0.05), {0.5f, 2.0f, true, 0.02});
  ASSERT_NE(paused, 0u);
  ASSERT_NE(looping, 0u);
  backend->setPaused(paused, true);
  for (int i = 0; i < 30; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    backend->update(0.005);
  }
  EXPECT_TRUE(backend->isActive(paused));
  EXPECT_DOUBLE_EQ(backend->position(paused), 0.0);
  EXPECT_TRUE(backend->isActive(looping));
  backend->setPaused(paused, false);
  EXPECT_GT(waitForEnd(*backend, paused), 0.0);
  backend->stop(looping);
  EXPECT_FALSE(backend->isActive(looping));
  EXPECT_EQ(backend->play(nullptr, {}), 0u);
  EXPECT_EQ(backend->play(tone(0), {}), 0u);
}

TEST_F(SdlAudioTest, ManyVoicesAtOnceGetChannels) {
  std::vector<VoiceId> voices;
  for (int i = 0; i < 40; ++i) voices.push_back(backend->play(tone(0.5), {0.1f}));
  for (VoiceId v : voices) EXPECT_NE(v, 0u);
  backend->update(0.01);
  for (VoiceId v : voices) EXPECT_TRUE(backend->isActive(v));
}

}  // namespace
}  // namespace cc
