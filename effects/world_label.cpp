#include "effects/world_label.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"

namespace cc {

void WorldLabel::describe(Describe<WorldLabel>& d) {
  d.name("WorldLabel")
      .field("target", &WorldLabel::target)
      .field("offset", &WorldLabel::offset)
      .field("maxDistance", &WorldLabel::maxDistance)
      .field("scaleWithDistance", &WorldLabel::scaleWithDistance)
      .field("minScale", &WorldLabel::minScale)
      .field("maxScale", &WorldLabel::maxScale)
      .field("hideBehindSolids", &WorldLabel::hideBehindSolids)
      .field("wholeOnScreen", &WorldLabel::wholeOnScreen);
}

void WorldLabel::show(bool on) {
  if (on == visible_) return;
  visible_ = on;
  for (size_t i = 0; i < node().childCount(); ++i) node().child(i).setActive(on);
}

bool WorldLabel::hidden(const glm::vec3& from, const glm::vec3& to, const Node& of) const {
  const glm::vec3 way = to - from;
  const float length = glm::length(way);
  if (length < 1e-3f) return false;
  RayQuery q;
  q.maxDistance = length;
  for (const RayHit& hit : engine().service<Physics>().rayCastAll({from, way / length}, q)) {
    const Collider* c = hit.collider.get();
    if (!c) continue;
    const Node* n = &c->node();
    while (n && n != &of) n = n->parent();
    if (!n) return true;  // something else stands in between
  }
  return false;
}

void WorldLabel::onLateFrame() {
  Node* t = target.get();
  Camera* camera = Camera::main(engine());
  Canvas* canvas = Canvas::of(node());
  auto* rect = get<UIRect>();
  if (!t || !t->activeInHierarchy() || !camera || !canvas || !rect) return show(false);
  const glm::vec3 screen = camera->worldToScreenPoint(t->worldPosition() + offset);
  if (screen.z <= camera->nearClip || screen.z > maxDistance) return show(false);
  if (hideBehindSolids && hidden(camera->node().worldPosition(), t->worldPosition() + offset, *t)) return show(false);
  const glm::vec2 at = canvas->screenToCanvas({screen.x, screen.y});
  const float s = scaleWithDistance ? std::clamp(10.0f / screen.z, minScale, std::max(minScale, maxScale))
                                    : node().transform.scale.x;
  if (wholeOnScreen) {
    const glm::vec2 size = rect->sizeDelta * s;
    const glm::vec2 low = at - size * rect->pivot, high = low + size, screenSize = canvas->size();
    if (low.x < 0 || low.y < 0 || high.x > screenSize.x || high.y > screenSize.y) return show(false);
  }
  rect->anchorMin = rect->anchorMax = {0, 0};
  rect->anchoredPosition = at;
  if (scaleWithDistance) node().transform.scale = {s, s, 1};
  show(true);
}

}  // namespace cc
