#pragma once
// NewBehaviourScript: a diagnostic. When the primary pointer button goes
// down it asks the interface ray caster on its own object which elements lie
// under the pointer and logs "Hit " and the name of each, top-most first.
// Main thread only.

#include "engine/engine.h"
#include "engine/ui/ui_raycaster.h"

namespace cc {

class NewBehaviourScript : public Component {
 public:
  Ref<UIRaycaster> raycaster;

  void onCreate() override;
  void onFrame() override;
  static void describe(Describe<NewBehaviourScript>& d);
};

}  // namespace cc
