#pragma once
// Plays the whole journey without a window, the way a player would: from the
// menu into the world, walks the character to the next block with the input
// axes (turning with the pointer, walking with the up key) through the physics
// world, enters the block's level from its prompt, answers by taps, comes back
// and goes on until the last block; on the end of the journey's screen it
// asks for a new journey, which brings the menu back. It writes a
// line for every block taken and one for the end, then quits.
// Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "app/centocubi/headless_player.h"

namespace cc {

// How the player means to play a level: let questions run out,
// take "Continua" after a game over (the video watched to its end), or
// answer wrong to lose it.
struct LevelPlan {
  int answersFirst = 0;  // answered before the time-outs
  int timeOuts = 0;
  bool takeContinue = false;
  bool answerWrong = false;
};

// What a level showed the player, read off the screen as it played.
struct LevelTally {
  int block = 0;
  int asked = 0;                    // questions whose countdown started
  int right = 0;                    // right answers, as the step's count of them rose
  int pictures = 0;                 // questions that opened with a picture on the panel
  int sounds = 0;                   // questions that opened with their sound playing
  int points = -1;                  // the end card's score; -1 when no end card was read
  int steps = 0, rightPerStep = 0;  // the ladder "Gradino s di S · ✓ r/R"
  int lastStep = 0;
  bool won = false;
  bool continued = false;
  std::string answersCard;  // "Risposte giuste: G su D" on the end card
};

class JourneyPlayer : public HeadlessPlayer {
 public:
  JourneyPlayer() {
    rightAnswerChance = 0.85f;
    thinkSeconds = 0.25f;
  }
  float walkTimeout = 60;  // seconds of game time to reach a block before giving up

  // The plan for a level by block and attempt (1 for the first); empty: plays by rightAnswerChance.
  std::function<LevelPlan(int block, int attempt)> plan;
  std::vector<LevelTally> tallies;  // one per level played, in order

  void onStart() override;
  int taken() const { return taken_; }
  // Whether the journey came to its end (the menu after the end of the journey);
  // false when it gave up (a block out of reach, progress that cannot be saved).
  bool ended() const { return ended_; }

 private:
  Routine journey();
  Routine watchLevel(int block, bool continueLevel);
  Routine continueWithVideo();
  Routine walkTo(int block);
  void steer(const glm::vec3& target, bool walk);
  void release();
  int nextBlock() const;

  int taken_ = 0;
  bool ended_ = false;
  bool walking_ = false;
  bool continueDone_ = false;  // the continue of this level has run its course
  std::vector<int> attempts_ = std::vector<int>(101, 0);
};

// Prepares a data folder for a short journey: a first start done, then every
// block taken but the first `remaining`, as if the journey were nearly over.
void seedShortJourney(Engine& e, int remaining);

}  // namespace cc
