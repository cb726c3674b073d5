#include "effects/world_label.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/ui/ui.h"

namespace cc {

void WorldLabel::describe(Describe<WorldLabel>& d) {
  d.name("WorldLabel")
      .field("target", &WorldLabel::target)
      .field("offset", &WorldLabel::offset)
      .field("maxDistance", &WorldLabel::maxDistance)
      .field("scaleWithDistance", &WorldLabel::scaleWithDistance);
}

void WorldLabel::show(bool on) {
  if (on == visible_) return;
  visible_ = on;
  for (size_t i = 0; i < node().childCount(); ++i) node().child(i).setActive(on);
}

void WorldLabel::onLateFrame() {
  Node* t = target.get();
  Camera* camera = Camera::main(engine());
  Canvas* canvas = Canvas::of(node());
  auto* rect = get<UIRect>();
  if (!t || !t->activeInHierarchy() || !camera || !canvas || !rect) return show(false);
  const glm::vec3 screen = camera->worldToScreenPoint(t->worldPosition() + offset);
  if (screen.z <= camera->nearClip || screen.z > maxDistance) return show(false);
  rect->anchorMin = rect->anchorMax = {0, 0};
  rect->anchoredPosition = canvas->screenToCanvas({screen.x, screen.y});
  if (scaleWithDistance) {
    const float s = std::clamp(10.0f / screen.z, 0.35f, 1.6f);
    node().transform.scale = {s, s, 1};
  }
  show(true);
}

}  // namespace cc
