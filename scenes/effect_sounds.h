#pragma once
// The game's short effect sounds, synthesised here from sine tones and noise
// (nothing recorded or copied): a tap, a right and a wrong answer, the tick of
// the last seconds, victory and game over. Made once per engine and shared.
// Main thread only.

#include "engine/media/media.h"

namespace cc {

class Engine;

struct EffectSounds {
  SoundClip tap, right, wrong, tick, victory, gameOver;
};

// The engine's set, made on first use.
const EffectSounds& effectSounds(Engine& e);
// A fresh set (for tests and the set kept by the engine).
EffectSounds synthesiseEffectSounds(int sampleRate = 44100);

}  // namespace cc
