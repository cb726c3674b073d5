#pragma once
// Plays a quiz level without a window: it reads the screen the way a player
// would, taps answers through the event system (right most of the time, by the
// engine's seeded random source) and writes what happens to the log.

#include <string>

#include "engine/engine.h"

namespace cc {

class OrvGameController;

class HeadlessPlayer : public Component {
 public:
  float rightAnswerChance = 0.7f;
  float thinkSeconds = 0.8f;  // before each tap
  float quitAfterEnd = 2.5f;
  // How the next answers are given: by rightAnswerChance, or `timeOuts`
  // questions left to the countdown after `answersBeforeTimeOuts` answered,
  // or every answer wrong.
  int timeOuts = 0;
  int answersBeforeTimeOuts = 0;
  bool answerWrong = false;

  void onStart() override;

 protected:
  // Answers the quiz of the current scene until its run has ended on a screen.
  Routine answerQuiz();
  OrvGameController* controller() const;
  bool visible(const std::string& path) const;

 private:
  Routine play();
};

}  // namespace cc
