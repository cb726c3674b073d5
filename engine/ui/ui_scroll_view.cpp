#include <cmath>

#include "engine/engine.h"
#include "engine/ui/ui_geometry.h"

namespace cc {

namespace {
constexpr float kStopSpeed = 1.0f;  // canvas units per second below which inertia ends
Rect canvasBounds(const Node& n) {
  ui::Placement p = ui::placementOf(n);
  return ui::bounds(p.toCanvas, p.own);
}
}  // namespace

Rect ScrollView::viewRect() const { return canvasBounds(viewportNode()); }

Rect ScrollView::contentRect() const { return content ? canvasBounds(*content) : viewRect(); }

glm::vec2 ScrollView::normalizedPosition() const {
  Rect v = viewRect(), c = contentRect();
  glm::vec2 out;
  for (int a = 0; a < 2; ++a) {
    float hidden = (a == 0 ? c.width - v.width : c.height - v.height);
    if (hidden <= 0)
      out[a] = v.min()[a] > c.min()[a] ? 1.0f : 0.0f;
    else
      out[a] = (v.min()[a] - c.min()[a]) / hidden;
  }
  return out;
}

glm::vec2 ScrollView::moveContent(glm::vec2 delta) {
  Node* c = content.get();
  UIRect* r = c ? c->get<UIRect>() : nullptr;
  if (!r || delta == glm::vec2(0.0f)) return glm::vec2(0.0f);
  glm::mat3 parent = c->parent() ? ui::placementOf(*c->parent()).toCanvas : glm::mat3(1.0f);
  r->anchoredPosition += ui::applyVector(glm::inverse(parent), delta);
  onValueChanged.emit(normalizedPosition());
  return delta;
}

void ScrollView::setNormalizedPosition(glm::vec2 p) {
  Rect v = viewRect(), c = contentRect();
  glm::vec2 delta(0.0f);
  for (int a = 0; a < 2; ++a) {
    float hidden = (a == 0 ? c.width - v.width : c.height - v.height);
    if (hidden <= 0 || std::isnan(p[a])) continue;
    float want = v.min()[a] - std::clamp(p[a], 0.0f, 1.0f) * hidden;
    delta[a] = want - c.min()[a];
  }
  moveContent(delta);
}

void ScrollView::setHorizontalNormalizedPosition(float x) { setNormalizedPosition({x, normalizedPosition().y}); }
void ScrollView::setVerticalNormalizedPosition(float y) { setNormalizedPosition({normalizedPosition().x, y}); }

void ScrollView::dragBy(glm::vec2 delta) { moveContent(clampDrag(delta)); }

glm::vec2 ScrollView::clampDrag(glm::vec2 delta) const {
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  Rect v = viewRect(), c = contentRect();
  for (int a = 0; a < 2; ++a) {
    float hidden = (a == 0 ? c.width - v.width : c.height - v.height);
    if (hidden <= 0 || std::isnan(delta[a])) {
      delta[a] = 0;
      continue;
    }
    // The content's lower edge stays between the view's lower edge and `hidden` below it.
    float lo = v.min()[a] - hidden, hi = v.min()[a];
    float now = c.min()[a];
    delta[a] = std::clamp(now + delta[a], std::min(lo, now), std::max(hi, now)) - now;
  }
  return delta;
}

void ScrollView::onBeginDrag(PointerEvent&) {
  dragging_ = true;
  stopMovement();
  dragMoved_ = glm::vec2(0.0f);
}

void ScrollView::onDrag(PointerEvent& e) {
  if (!dragging_ || e.button != 0) return;
  glm::vec2 d = clampDrag(e.delta);
  moveContent(d);
  dragMoved_ += d;
}

void ScrollView::onEndDrag(PointerEvent&) { dragging_ = false; }

void ScrollView::onLateFrame() {
  Time& t = engine().time();
  float dt = float(unscaledTime ? t.realDelta() : t.delta());
  if (dt <= 0) return;
  if (dragging_) {
    // The release speed: the drag's recent speed, smoothed over about a tenth of a second.
    velocity = glm::mix(velocity, dragMoved_ / dt, std::min(1.0f, dt * 10));
    dragMoved_ = glm::vec2(0.0f);
    return;
  }
  if (!inertia) {
    stopMovement();
    return;
  }
  if (velocity == glm::vec2(0.0f)) return;
  velocity *= std::pow(decelerationRate, dt);
  glm::vec2 want = velocity * dt;
  glm::vec2 made = clampDrag(want);
  moveContent(made);
  for (int a = 0; a < 2; ++a)
    if (std::abs(made[a] - want[a]) > 1e-4f || std::abs(velocity[a]) < kStopSpeed) velocity[a] = 0;  // an end stops it
}

void ScrollView::onEnable() { engine().service<UIScreen>().scrollViews_.push_back(this); }
void ScrollView::onDisable() { std::erase(engine().service<UIScreen>().scrollViews_, this); }

void ScrollView::describe(Describe<ScrollView>& d) {
  d.name("ScrollView")
      .field("content", &ScrollView::content)
      .field("viewport", &ScrollView::viewport)
      .field("horizontal", &ScrollView::horizontal)
      .field("vertical", &ScrollView::vertical)
      .field("inertia", &ScrollView::inertia)
      .field("decelerationRate", &ScrollView::decelerationRate)
      .field("velocity", &ScrollView::velocity)
      .field("unscaledTime", &ScrollView::unscaledTime)
      .field("scrollSensitivity", &ScrollView::scrollSensitivity)
      .method("setNormalizedPosition", &ScrollView::setNormalizedPosition)
      .method("setHorizontalNormalizedPosition", &ScrollView::setHorizontalNormalizedPosition)
      .method("setVerticalNormalizedPosition", &ScrollView::setVerticalNormalizedPosition)
      .method("dragBy", &ScrollView::dragBy)
      .method("stopMovement", &ScrollView::stopMovement);
}

}  // namespace cc
