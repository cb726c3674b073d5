#pragma once
// Small components around the ranking screen: RefreshClassifica loads the
// ranking (build index 5) when its scene starts; the personal displays show,
// on the text of their own object, what the last ranking visit stored. Before
// the first visit the save store has no such roots and a display shows
// nothing (the store's error is logged); ClassificaPersonale also stops at
// "Out Ranking", which does not read as a whole number. Main thread only.

#include "engine/engine.h"

namespace cc {

class RefreshClassifica : public Component {
 public:
  void onStart() override;
  static void describe(Describe<RefreshClassifica>& d) { d.name("RefreshClassifica"); }
};

// The stored place, as text ("3" or "Out Ranking").
class PosizionePersonale : public Component {
 public:
  void onStart() override;
  static void describe(Describe<PosizionePersonale>& d) { d.name("PosizionePersonale"); }
};

// The stored score, as a whole number.
class PunteggioPersonale : public Component {
 public:
  void onStart() override;
  static void describe(Describe<PunteggioPersonale>& d) { d.name("PunteggioPersonale"); }
};

// The place as a whole number, then the score on the same text, which stays.
class ClassificaPersonale : public Component {
 public:
  void onStart() override;
  static void describe(Describe<ClassificaPersonale>& d) { d.name("ClassificaPersonale"); }
};

}  // namespace cc
