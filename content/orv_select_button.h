#pragma once
// OrvSelectButton: gives a screen a default selection for pad and keyboard
// navigation, remembers the selection it replaced and can put it back.
// Main thread only.

#include "engine/engine.h"

namespace cc {

class OrvSelectButton : public Component {
 public:
  Ref<Node> selectedButton;
  Ref<Node> previousButton;
  bool forceSelect = false;  // reselect when nothing is selected

  void onEnable() override;
  void onFrame() override;
  void RevertSelection();
  static void describe(Describe<OrvSelectButton>& d);
};

}  // namespace cc
