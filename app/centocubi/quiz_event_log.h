#pragma once
// Writes what happens in a quiz level to the log, the same with a window and
// without: the question shown, the answer chosen and whether it was right, a
// time-up, the score, the lives and the end of the run. Only what the quiz
// judged: a tap that the quiz ignored (after a time-up, say) writes nothing.

#include <string>

#include "engine/engine.h"

namespace cc {

class OrvGameController;

class QuizEventLog : public Component {
 public:
  void onFrame() override;

 private:
  // What a judgement changes; equal before and after a tap: the tap was ignored.
  struct Judged {
    bool asking = false;
    int correct = 0, mistakes = 0, player = 0;
    float lives = 0, bonus = 0;
    bool operator==(const Judged&) const = default;
  };
  static Judged stateOf(const OrvGameController& c);
  void watchSlots(OrvGameController& c);
  void answered(OrvGameController& c, int slot);
  Judged seen_;
  std::string lastQuestion_;
  int lastLives_ = -1;
  int correctBefore_ = 0;
  bool ended_ = false;
  double endedAt_ = 0;
  Ref<OrvGameController> watched_;  // a restart brings a new controller to watch
  bool paused_ = false;
};

}  // namespace cc
