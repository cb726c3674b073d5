#include "scenes/rebuild_on_text_size.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "scenes/settings_screen.h"

namespace cc {

void RebuildOnTextSize::onCreate() { builtFor = engine().service<UIScreen>().textScale; }

void RebuildOnTextSize::onFrame() {
  if (std::abs(engine().service<UIScreen>().textScale - builtFor) < 1e-3f) return;
  if (Node* settings = engine().find(kSettingsCanvas); settings && settings->activeInHierarchy()) return;
  builtFor = engine().service<UIScreen>().textScale;
  engine().scenes().load(engine().scenes().activeIndex());
}

void RebuildOnTextSize::describe(Describe<RebuildOnTextSize>& d) {
  d.name("RebuildOnTextSize").field("builtFor", &RebuildOnTextSize::builtFor);
}

}  // namespace cc
