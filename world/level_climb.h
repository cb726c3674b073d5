#pragma once
// The climb of a quiz level: its questions stand on bonus steps that rise
// within the level, each step finished by a few right answers, and each level
// starts a little higher than the one before. The level files and the
// arithmetic levels are built to these numbers; the level scene plays them.
// Threads: any (constants).

namespace cc::climb {

inline constexpr int kSteps = 4;
inline constexpr int kRightAnswersPerStep = 3;  // per player
inline constexpr int kQuestionsPerStep = 5;     // the right answers and two to spare for misses
inline constexpr int kFirstBonus = 10;
inline constexpr int kBonusPerLevel = 2;
inline constexpr int kBonusPerStep = 4;

// The bonus of every question of step `step` (0 ... kSteps - 1) of level `level` (1 ... 100).
constexpr float stepBonus(int level, int step) {
  return float(kFirstBonus + kBonusPerLevel * (level - 1) + kBonusPerStep * step);
}

}  // namespace cc::climb
