#include "content/orv_lock_level_button.h"

#include "engine/store/preferences.h"
#include "engine/ui/ui.h"

namespace cc {

void OrvLockLevelButton::describe(Describe<OrvLockLevelButton>& d) {
  d.name("OrvLockLevelButton")
      .field("playerPrefsRecord", &OrvLockLevelButton::playerPrefsRecord)
      .field("valueToUnlock", &OrvLockLevelButton::valueToUnlock)
      .field("lockedMessage", &OrvLockLevelButton::lockedMessage)
      .method("CheckLockState", &OrvLockLevelButton::CheckLockState)
      .method("LockLevel", &OrvLockLevelButton::LockLevel);
}

void OrvLockLevelButton::CheckLockState() {
  if (engine().service<Preferences>().getFloat(playerPrefsRecord, 0) < valueToUnlock) LockLevel();
}

void OrvLockLevelButton::LockLevel() {
  if (auto* button = get<Button>()) button->interactable = false;
  if (lockedMessage.empty()) return;
  if (Node* label = node().child("Text"))
    if (auto* text = label->get<Text>()) text->text = lockedMessage;
}

}  // namespace cc
