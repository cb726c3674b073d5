#pragma once
// AvvisoSpazio tells the player that the disk is full: while the last write of
// the save store or of the preference store failed for lack of space, it shows
// `Avviso` (a card with the text below) and logs it once; the next write that
// works hides it again. It never writes, nor retries a write: the game's writes
// come at their own moments (a block taken, a quiz ended, "Nuovo viaggio").
// Its object is kept across scene loads by whoever makes it. Main thread only.

#include "engine/engine.h"

namespace cc {

inline constexpr const char* kDiskFullText = "Spazio su disco esaurito: i progressi non si possono salvare";

// Whether the last write of either store failed because the disk is full.
bool progressCannotBeSaved(Engine& engine);

class AvvisoSpazio : public Component {
 public:
  Ref<Node> Avviso;  // shown while progress cannot be saved
  void onStart() override;
  void onFrame() override;
  static void describe(Describe<AvvisoSpazio>& d);

 private:
  void show(bool shown);
  bool shown_ = false;
};

}  // namespace cc
