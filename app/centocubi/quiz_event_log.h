#pragma once
// Writes what happens in a quiz level to the log, the same with a window and
// without: the question shown, the answer chosen and whether it was right, the
// score, the lives and the end of the run.

#include <string>

#include "engine/engine.h"

namespace cc {

class OrvGameController;

class QuizEventLog : public Component {
 public:
  void onFrame() override;

 private:
  void watchSlots(OrvGameController& c);
  void answered(OrvGameController& c, int slot);
  Ref<OrvGameController> watched_;  // the quiz being logged; a new level's quiz starts afresh
  std::string lastQuestion_;
  int lastLives_ = -1;
  int correctBefore_ = 0;
  bool ended_ = false;
  double endedAt_ = 0;
  bool watching_ = false;
};

}  // namespace cc
