#include "scenes/effect_sounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/engine.h"

namespace cc {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// One voice of a sound: a tone gliding from `from` to `to` Hz, with a short
// attack and an exponential fade, starting `at` seconds in.
struct Note {
  float at, length, from, to, volume;
  float harmonics = 0.3f;  // the second and third partials, for a rounder sound
};

SoundClip render(const char* name, std::vector<Note> notes, int rate, float noise = 0, float noiseLength = 0) {
  float total = noiseLength;
  for (auto& n : notes) total = std::max(total, n.at + n.length);
  auto clip = std::make_shared<SoundClipData>();
  clip->name = name;
  clip->sampleRate = rate;
  clip->channels = 2;
  const size_t frames = size_t(total * float(rate)) + 1;
  std::vector<float> mix(frames, 0.0f);
  for (const Note& n : notes) {
    const size_t start = size_t(n.at * float(rate)), count = size_t(n.length * float(rate));
    float phase = 0;
    for (size_t i = 0; i < count && start + i < frames; ++i) {
      float t = float(i) / float(rate), u = t / n.length;
      float freq = n.from + (n.to - n.from) * u;
      phase += kTwoPi * freq / float(rate);
      float envelope = std::min(1.0f, t / 0.005f) * std::exp(-4.0f * u) * (1 - u);
      float v = std::sin(phase) + n.harmonics * (0.5f * std::sin(2 * phase) + 0.25f * std::sin(3 * phase));
      mix[start + i] += n.volume * envelope * v;
    }
  }
  uint32_t seed = 12345;  // the same noise every time
  const size_t noiseCount = size_t(noiseLength * float(rate));
  for (size_t i = 0; i < noiseCount && i < frames; ++i) {
    seed = seed * 1664525u + 1013904223u;
    float white = float(seed >> 8) / float(1 << 24) * 2 - 1;
    float u = float(i) / float(std::max<size_t>(1, noiseCount));
    mix[i] += noise * white * (1 - u) * (1 - u);
  }
  clip->samples.resize(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    auto s = int16_t(std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f);
    clip->samples[2 * i] = clip->samples[2 * i + 1] = s;
  }
  return clip;
}

}  // namespace

EffectSounds synthesiseEffectSounds(int rate) {
  EffectSounds s;
  s.tap = render("tap", {{0, 0.06f, 1400, 900, 0.35f, 0.1f}}, rate, 0.08f, 0.01f);
  // Right: a rising major third and fifth; wrong: a falling, buzzing pair.
  s.right = render("right", {{0, 0.16f, 784, 784, 0.4f}, {0.09f, 0.28f, 1175, 1175, 0.4f}}, rate);
  s.wrong = render("wrong", {{0, 0.22f, 220, 180, 0.45f, 0.9f}, {0.12f, 0.3f, 185, 150, 0.4f, 0.9f}}, rate);
  s.tick = render("tick", {{0, 0.04f, 2000, 1800, 0.3f, 0}}, rate, 0.05f, 0.006f);
  s.victory = render("victory",
                     {{0, 0.2f, 523, 523, 0.35f},
                      {0.15f, 0.2f, 659, 659, 0.35f},
                      {0.3f, 0.2f, 784, 784, 0.35f},
                      {0.45f, 0.7f, 1047, 1047, 0.4f},
                      {0.45f, 0.7f, 784, 784, 0.2f}},
                     rate);
  s.gameOver = render(
      "gameOver",
      {{0, 0.3f, 392, 392, 0.35f, 0.6f}, {0.25f, 0.3f, 330, 330, 0.35f, 0.6f}, {0.5f, 0.8f, 262, 200, 0.4f, 0.6f}},
      rate);
  return s;
}

const EffectSounds& effectSounds(Engine& e) {
  struct Holder {
    EffectSounds sounds = synthesiseEffectSounds();
  };
  return e.service<Holder>().sounds;
}

}  // namespace cc
