#pragma once
// The world's local progress: each block shows or hides itself by its saved
// presence, a taken block saves itself and where the character stands, the
// character is put back there when the world is entered, and a counter shows
// the blocks left and moves on to the end of the journey when none is.
//
// Store errors are not caught here: the component's callback stops at the
// failing step, the engine logs it once, and every other component of the
// world goes on (each acts in a callback of its own).
// Not the flow from a block to its quiz: that is the blocks' state machines,
// set up by the world scene. Main thread only.

#include "engine/engine.h"

namespace cc {

class StateMachine;
class Text;

// The character whose position a taken block saves.
inline constexpr const char* kCharacterName = "ECM_Agent";

// No place of the world is further than this from the origin along any axis: a
// saved position beyond it is damage, kept aside, and the character starts from the origin.
inline constexpr float kWorldReach = 1000.0f;

// Shows or hides `Blocco` by "Presenza" in the root of its name, when the scene starts.
// On a device where no block was ever taken it first writes the block present.
class CaricamentoBlocchi : public Component {
 public:
  Ref<Node> Blocco;
  void onStart() override;
  static void describe(Describe<CaricamentoBlocchi>& d);
};

// Marks its block taken and saves where the character stands. It acts once, the
// first time it is live (enabled on an active object), at once: a scene enables
// it on the block's object only when the player has taken that block, and the
// counter that runs after it sees the block taken. The block's root is
// committed before the position, so a failure on the way keeps the block taken.
class SalvataggioBlocco : public Component {
 public:
  Ref<StateMachine> Blocco;  // the state machine of its own object
  void onEnable() override;
  static void describe(Describe<SalvataggioBlocco>& d);

 private:
  bool done_ = false;
};

// Puts `Giocatore` at the saved position when the scene starts.
class CaricamentoPlayer : public Component {
 public:
  Ref<Node> Giocatore;
  void onStart() override;
  static void describe(Describe<CaricamentoPlayer>& d);
};

// Counts the blocks left ("Blocco1" ... "Blocco100" holding exactly 1) onto
// the text of its own object when the scene starts; none left: the end of the journey.
// A missing block root is a block still to take: it is written present again, with a warning.
class CubiConteggio : public Component {
 public:
  Ref<Text> NumeroDiCubi;
  void onStart() override;
  static void describe(Describe<CubiConteggio>& d);
};

// Marks an object as a block of the world; it has no behaviour.
class CuboPresenza : public Component {
 public:
  static void describe(Describe<CuboPresenza>& d) { d.name("CuboPresenza"); }
};

// The number of blocks still present, as the counter counts them; a missing
// block root counts as a block still to take and is written present again.
int blocksLeft(Engine& e);

}  // namespace cc
