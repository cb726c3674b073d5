#include "content/orv_animate_colors.h"

#include <algorithm>

#include "engine/ui/ui.h"

namespace cc {

namespace {
Color blend(const Color& a, const Color& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void OrvAnimateColors::describe(Describe<OrvAnimateColors>& d) {
  d.name("OrvAnimateColors")
      .field("colorList", &OrvAnimateColors::colorList)
      .field("colorIndex", &OrvAnimateColors::colorIndex)
      .field("changeTime", &OrvAnimateColors::changeTime)
      .field("changeTimeCount", &OrvAnimateColors::changeTimeCount)
      .field("changeSpeed", &OrvAnimateColors::changeSpeed)
      .field("isPaused", &OrvAnimateColors::isPaused)
      .field("isLooping", &OrvAnimateColors::isLooping)
      .field("randomColor", &OrvAnimateColors::randomColor)
      .method("SetColor", &OrvAnimateColors::SetColor)
      .method("Pause", &OrvAnimateColors::Pause);
}

void OrvAnimateColors::SetColor() {
  if (colorList.empty()) return;
  const int k = randomColor ? engine().random().intBetween(0, int(colorList.size()) - 1) : 0;
  for (auto& c : node().components())
    if (auto* graphic = dynamic_cast<Graphic*>(c.get())) graphic->color = colorList[size_t(k)];
}

void OrvAnimateColors::onFrame() {
  if (isPaused) {
    SetColor();
    return;
  }
  if (colorList.empty()) return;
  const float dt = float(engine().time().delta());
  if (changeTime > 0) {
    if (changeTimeCount > 0) {
      changeTimeCount -= dt;
    } else {
      changeTimeCount = changeTime;
      if (colorIndex < int(colorList.size()) - 1)
        ++colorIndex;
      else if (isLooping)
        colorIndex = 0;
    }
  }
  colorIndex = std::clamp(colorIndex, 0, int(colorList.size()) - 1);
  const Color& target = colorList[size_t(colorIndex)];
  for (auto& c : node().components())
    if (auto* graphic = dynamic_cast<Graphic*>(c.get()))
      graphic->color = blend(graphic->color, target, changeSpeed * dt);
}

}  // namespace cc
