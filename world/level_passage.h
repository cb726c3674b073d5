#pragma once
// The way from a block to its quiz level and back. Entering a level remembers
// which block it was and where the character stood; the level records how it
// ended; the world, built again, puts the character back where it stood and,
// after a victory, takes the block. One per engine (engine.service<LevelPassage>()),
// so it lives across scene loads and not across restarts: a level left half-way
// or a game closed during a level takes nothing. Main thread only.

#include <glm/glm.hpp>

#include "engine/engine.h"

namespace cc {

struct LevelPassage {
  enum class Outcome { None, Won, Lost };
  int block = 0;  // 0: no level under way
  glm::vec3 standing{0.0f};
  float yaw = 0.0f;
  Outcome outcome = Outcome::None;

  // The passage back from a level that ended, once; clears it.
  LevelPassage takeFinished() {
    LevelPassage p = *this;
    *this = {};
    return p.outcome == Outcome::None ? LevelPassage{} : p;
  }
};

// On the world's journey object: "EntraNelLivello" with the block's number,
// sent by a block's state machine just before it loads the level.
class PassaggioLivello : public Component {
 public:
  void EntraNelLivello(int block);
  static void describe(Describe<PassaggioLivello>& d);
};

}  // namespace cc
