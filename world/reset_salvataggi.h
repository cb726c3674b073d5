#pragma once
// The reset of a journey: every time its scene starts it writes the state of a
// new journey for the blocks it is given, returns to the menu and zeroes the
// signed-in player's score and block count in the online record. Each online
// write is one atomic set; a failure is logged as a warning, so nobody takes
// an online record that was not zeroed for one that was.
// Main thread only.

#include <vector>

#include "engine/engine.h"

namespace cc {

class ResetSalvataggi : public Component {
 public:
  // Blocco0 ... Blocco100: the block objects; the name of each is the root written for it.
  std::vector<Ref<Node>> Blocco;
  void onStart() override;
  static void describe(Describe<ResetSalvataggi>& d);
};

}  // namespace cc
