#include "scenes/fade_in.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/ui/ui.h"

namespace cc {

void FadeIn::onEnable() {
  elapsed_ = 0;
  auto* group = node().get<CanvasGroup>();
  if (!group) group = &node().add<CanvasGroup>();
  group->alpha = duration > 0 ? 0 : 1;
}

void FadeIn::onFrame() {
  auto* group = node().get<CanvasGroup>();
  if (!group || group->alpha >= 1) return;
  elapsed_ += float(engine().time().realDelta());
  float t = duration > 0 ? std::clamp(elapsed_ / duration, 0.0f, 1.0f) : 1;
  group->alpha = 1 - (1 - t) * (1 - t);  // eases out
}

void FadeIn::describe(Describe<FadeIn>& d) { d.name("FadeIn").field("duration", &FadeIn::duration); }

}  // namespace cc
