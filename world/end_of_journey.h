#pragma once
// The end of the journey and the running total: FineGioco starts a new journey
// when its scene starts and returns to the menu; Punteggi shows the total of
// quiz points on a text element (0, and stored as 0, on a device where no block
// was ever taken). Both act once, when their scene starts. Store errors stop
// the callback at the failing step (no scene change after a failed commit).
// Main thread only.

#include <cstdint>

#include "engine/engine.h"

namespace cc {

class Text;

class FineGioco : public Component {
 public:
  void onStart() override;  // NuovoViaggio()
  // Writes the new journey and returns to the menu. A failed write (a full disk)
  // stops it there, on the end of the journey: calling it again, as the player
  // asks again, tries again.
  void NuovoViaggio();
  static void describe(Describe<FineGioco>& d);
};

class Punteggi : public Component {
 public:
  Ref<Text> Punteggio;  // set in the scene; replaced by the text of its own object when progress exists
  int32_t scoreCounter = 0;
  void onStart() override;
  static void describe(Describe<Punteggi>& d);
};

}  // namespace cc
