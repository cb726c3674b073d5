#pragma once
// ToccaPerContinuare: while a question's follow-up is on screen, a tap
// anywhere closes it, as a tap on the question panel does. It keeps a
// full-screen catcher over the quiz active only while the follow-up waits,
// so at every other moment taps reach what lies under it. Main thread only.

#include "engine/engine.h"

namespace cc {

class ToccaPerContinuare : public Component {
 public:
  Ref<Node> controller;  // the object of the quiz's OrvGameController
  Ref<Node> catcher;     // full-screen, see-through, carrying a Button

  void onStart() override;
  void onFrame() override;
  static void describe(Describe<ToccaPerContinuare>& d);

 private:
  bool followupShown() const;
};

}  // namespace cc
