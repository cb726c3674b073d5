#pragma once
// Keys that press a control as though it were selected and submitted: the
// digits on a quiz's answers, Escape and the controller's B on a screen's way
// back. Only the top-most canvas that has a control to press listens, so a
// panel drawn over a screen takes the keys for itself.

#include <string>
#include <vector>

#include "engine/component.h"

namespace cc {

class KeyShortcut : public Component {
 public:
  std::vector<std::string> keys;  // Input key names: "1", "keypad 1", "escape", "pad b"
  static void describe(Describe<KeyShortcut>& d);
};

}  // namespace cc
