#include "world/world_keys.h"

#include "engine/input/input.h"
#include "engine/ui/ui_navigation.h"
#include "world/build_list.h"

namespace cc {

void TastiMondo::describe(Describe<TastiMondo>& d) { d.name("TastiMondo"); }

void TastiMondo::onEnable() {
  if (auto* nav = engine().findService<UINavigation>()) {
    navigationWasOn_ = nav->enabled;
    nav->enabled = false;
  }
}

void TastiMondo::onDisable() {
  if (auto* nav = engine().findService<UINavigation>(); nav && navigationWasOn_) nav->enabled = true;
}

void TastiMondo::onFrame() {
  Input& input = engine().service<Input>();
  if (input.keyDown("escape") || input.keyDown("pad b")) scenes::goToMenu(engine());
}

}  // namespace cc
