#pragma once
// Plays the whole journey without a window, the way a player would: from the
// menu into the world, walks the character to the next block with the input
// axes (turning with the pointer, walking with the up key) through the physics
// world, enters the block's level from its prompt, answers by taps, comes back
// and goes on until the last block; on the end of the journey's screen it
// asks for a new journey, which brings the menu back. It writes a
// line for every block taken and one for the end, then quits.
// Main thread only.

#include <string>

#include "app/centocubi/headless_player.h"

namespace cc {

class JourneyPlayer : public HeadlessPlayer {
 public:
  JourneyPlayer() {
    rightAnswerChance = 0.85f;
    thinkSeconds = 0.25f;
  }
  float walkTimeout = 60;  // seconds of game time to reach a block before giving up

  void onStart() override;
  int taken() const { return taken_; }
  // Whether the journey came to its end (the menu after the end of the journey);
  // false when it gave up (a block out of reach, progress that cannot be saved).
  bool ended() const { return ended_; }

 private:
  Routine journey();
  Routine walkTo(int block);
  void steer(const glm::vec3& target, bool walk);
  void release();
  int nextBlock() const;

  int taken_ = 0;
  bool ended_ = false;
  bool walking_ = false;
};

// Prepares a data folder for a short journey: a first start done, then every
// block taken but the first `remaining`, as if the journey were nearly over.
void seedShortJourney(Engine& e, int remaining);

}  // namespace cc
