#pragma once
// OrvLockLevelButton: keeps a level's button locked (not interactable, with a
// message on its label) until the score stored under a preference key reaches
// `valueToUnlock`. A score of exactly that value unlocks. Main thread only.

#include <string>

#include "engine/engine.h"
#include "world/keys.h"

namespace cc {

class OrvLockLevelButton : public Component {
 public:
  std::string playerPrefsRecord{keys::defaultLockLevelKey};
  float valueToUnlock = 1000;
  std::string lockedMessage = "Get 1000 points in Single Player";

  void onCreate() override { CheckLockState(); }
  void CheckLockState();
  void LockLevel();
  static void describe(Describe<OrvLockLevelButton>& d);
};

}  // namespace cc
