#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/engine.h"
#include "engine/ui/ui_geometry.h"
#include "engine/ui/ui_kinds.h"

namespace cc {

namespace ui {

Rect bounds(const glm::mat3& m, const Rect& r) {
  if (m[0][1] == 0 && m[1][0] == 0) {  // axis-aligned: two corners suffice
    glm::vec2 a = apply(m, r.min()), c = apply(m, r.max());
    glm::vec2 lo = glm::min(a, c), hi = glm::max(a, c);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }
  glm::vec2 a = apply(m, r.min()), b = apply(m, {r.x, r.y + r.height});
  glm::vec2 c = apply(m, r.max()), d = apply(m, {r.x + r.width, r.y});
  glm::vec2 lo = glm::min(glm::min(a, b), glm::min(c, d));
  glm::vec2 hi = glm::max(glm::max(a, b), glm::max(c, d));
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect intersect(const Rect& a, const Rect& b) {
  glm::vec2 lo = glm::max(a.min(), b.min());
  glm::vec2 hi = glm::max(lo, glm::min(a.max(), b.max()));
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect rectInParent(const UIRect& r, const Rect& parent) {
  glm::vec2 psize{parent.width, parent.height};
  glm::vec2 lo = parent.min() + r.anchorMin * psize + r.offsetMin();
  glm::vec2 hi = parent.min() + r.anchorMax * psize + r.offsetMax();
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void placeIn(UIRect& r, const Rect& parent, const Rect& want) {
  glm::vec2 psize{parent.width, parent.height};
  r.setOffsetMin(want.min() - (parent.min() + r.anchorMin * psize));
  r.setOffsetMax(want.max() - (parent.min() + r.anchorMax * psize));
}

bool isRootCanvas(const Node& node) {
  if (!node.get<Canvas>()) return false;
  for (Node* p = node.parent(); p; p = p->parent())
    if (p->get<Canvas>()) return false;
  return true;
}

Placement rootPlacement(const Node& node) {
  if (const Canvas* c = node.get<Canvas>()) {
    glm::vec2 s = c->size();
    return {{0, 0, s.x, s.y}, glm::mat3(1.0f)};
  }
  // Outside every canvas: the parent space is the screen, in pixels.
  glm::vec2 s = glm::vec2(node.engine().service<UIScreen>().size);
  Placement screen{{0, 0, s.x, s.y}, glm::mat3(1.0f)};
  return childPlacement(screen, node);
}

Placement childPlacement(const Placement& parent, const Node& child) {
  return childPlacement(parent, child, child.get<UIRect>());
}

Placement childPlacement(const Placement& parent, const Node& child, const UIRect* r) {
  if (!r) return parent;
  Rect lr = rectInParent(*r, parent.own);
  glm::vec2 size{lr.width, lr.height};
  glm::vec2 pivotAt = lr.min() + r->pivot * size;
  Rect own{-r->pivot.x * size.x, -r->pivot.y * size.y, size.x, size.y};
  const Transform& t = child.transform;
  if (t.rotation == glm::quat(1, 0, 0, 0) && t.scale.x == 1 && t.scale.y == 1) {  // the common case: a move
    glm::mat3 m = parent.toCanvas;
    m[2] = parent.toCanvas * glm::vec3(pivotAt, 1.0f);
    return {own, m};
  }
  // Rotation and scale turn the rectangle about its pivot.
  glm::mat3 rot3 = glm::mat3_cast(child.transform.rotation);
  glm::mat3 local(1.0f);
  local[0] = glm::vec3(glm::vec2(rot3[0]) * child.transform.scale.x, 0.0f);
  local[1] = glm::vec3(glm::vec2(rot3[1]) * child.transform.scale.y, 0.0f);
  local[2] = glm::vec3(pivotAt, 1.0f);
  return {own, parent.toCanvas * local};
}

uint32_t ComponentKinds::classify(const Component& c) {
  uint32_t k = 0;
  if (dynamic_cast<const UIRect*>(&c)) k |= kRect;
  if (dynamic_cast<const CanvasGroup*>(&c)) k |= kGroup;
  if (dynamic_cast<const Graphic*>(&c)) k |= kGraphic;
  if (dynamic_cast<const Text*>(&c)) k |= kText;
  if (dynamic_cast<const Image*>(&c)) k |= kImage;
  if (dynamic_cast<const RawImage*>(&c)) k |= kRawImage;
  if (dynamic_cast<const GridLayout*>(&c) || dynamic_cast<const LinearLayout*>(&c)) k |= kLayout;
  return k;
}

namespace {
Placement placedFrom(const Node& start, const Node& n) {
  if (&n == &start) return rootPlacement(n);
  return childPlacement(placedFrom(start, *n.parent()), n);
}
}  // namespace

Placement placementOf(const Node& node) {
  // The outermost canvas above (or the top), found in one climb: asking each
  // node on the way down whether it is the outermost costs the square of the
  // depth, and layouts ask this every frame.
  const Node* start = &node;
  const Node* canvas = nullptr;
  for (const Node* n = &node; n; n = n->parent()) {
    if (n->get<Canvas>()) canvas = n;
    start = n;
  }
  return placedFrom(canvas ? *canvas : *start, node);
}

}  // namespace ui

// ---- UIRect ----------------------------------------------------------------

glm::vec2 UIRect::offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
glm::vec2 UIRect::offsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot); }

void UIRect::setOffsetMin(glm::vec2 v) {
  glm::vec2 change = v - offsetMin();
  sizeDelta -= change;
  anchoredPosition += change * (glm::vec2(1.0f) - pivot);
}

void UIRect::setOffsetMax(glm::vec2 v) {
  glm::vec2 change = v - offsetMax();
  sizeDelta += change;
  anchoredPosition += change * pivot;
}

namespace {
Rect parentOwnRect(const Node& n) {
  if (Node* p = n.parent()) return ui::placementOf(*p).own;
  glm::vec2 s = glm::vec2(n.engine().service<UIScreen>().size);
  return {0, 0, s.x, s.y};
}
}  // namespace

glm::vec2 UIRect::size() const {
  Rect r = localRect();
  return {r.width, r.height};
}

Rect UIRect::localRect() const {
  if (ui::isRootCanvas(node())) return ui::rootPlacement(node()).own;
  return ui::rectInParent(*this, parentOwnRect(node()));
}

Rect UIRect::canvasRect() const {
  ui::Placement p = ui::placementOf(node());
  return ui::bounds(p.toCanvas, p.own);
}

glm::mat3 UIRect::canvasMatrix() const { return ui::placementOf(node()).toCanvas; }

void UIRect::setSize(glm::vec2 size) {
  Rect parent = parentOwnRect(node());
  glm::vec2 span = (anchorMax - anchorMin) * glm::vec2(parent.width, parent.height);
  sizeDelta = size - span;
}

void UIRect::setLocalRect(Rect r) { ui::placeIn(*this, parentOwnRect(node()), r); }

glm::vec2 UIRect::localPosition() const {
  Rect lr = localRect();
  return lr.min() + pivot * glm::vec2(lr.width, lr.height);
}

void UIRect::setLocalPosition(glm::vec2 p) { anchoredPosition += p - localPosition(); }

glm::vec2 UIRect::canvasPosition() const { return ui::apply(canvasMatrix(), {0, 0}); }

std::array<glm::vec2, 4> UIRect::canvasCorners() const {
  ui::Placement p = ui::placementOf(node());
  const Rect& r = p.own;
  return {ui::apply(p.toCanvas, r.min()), ui::apply(p.toCanvas, {r.x, r.y + r.height}), ui::apply(p.toCanvas, r.max()),
          ui::apply(p.toCanvas, {r.x + r.width, r.y})};
}

void UIRect::describe(Describe<UIRect>& d) {
  d.name("UIRect")
      .field("anchorMin", &UIRect::anchorMin)
      .field("anchorMax", &UIRect::anchorMax)
      .field("pivot", &UIRect::pivot)
      .field("anchoredPosition", &UIRect::anchoredPosition)
      .field("sizeDelta", &UIRect::sizeDelta)
      .method("setOffsetMin", &UIRect::setOffsetMin)
      .method("setOffsetMax", &UIRect::setOffsetMax)
      .method("setSize", &UIRect::setSize)
      .method("setLocalPosition", &UIRect::setLocalPosition);
}

// ---- Canvas ----------------------------------------------------------------

namespace {
// Canvas units to pixels on a screen of this size, the screen asked once:
// placements ask a canvas's size for every node they climb to.
float scaleOn(const Canvas& c, glm::vec2 screen) {
  const bool portrait = c.portraitResolution.x > 0 && c.portraitResolution.y > 0 && screen.y > screen.x;
  const glm::vec2 ref = portrait ? c.portraitResolution : c.referenceResolution;
  if (!c.scaleWithScreen || ref.x <= 0 || ref.y <= 0) return 1.0f;
  float s = std::min(screen.x / ref.x, screen.y / ref.y);
  return s > 0 ? s : 1.0f;
}
glm::vec2 screenOf(const Canvas& c) { return glm::vec2(c.node().engine().service<UIScreen>().size); }
}  // namespace

bool Canvas::portrait() const {
  if (portraitResolution.x <= 0 || portraitResolution.y <= 0) return false;
  glm::ivec2 screen = node().engine().service<UIScreen>().size;
  return screen.y > screen.x;
}

float Canvas::scaleFactor() const { return scaleOn(*this, screenOf(*this)); }

glm::vec2 Canvas::size() const {
  const glm::vec2 screen = screenOf(*this);
  return screen / scaleOn(*this, screen);
}

glm::vec2 Canvas::screenToCanvas(glm::vec2 screen) const {
  float h = float(node().engine().service<UIScreen>().size.y);
  return glm::vec2(screen.x, h - screen.y) / scaleFactor();
}

glm::vec2 Canvas::canvasToScreen(glm::vec2 canvas) const {
  float h = float(node().engine().service<UIScreen>().size.y);
  glm::vec2 p = canvas * scaleFactor();
  return {p.x, h - p.y};
}

Canvas* Canvas::of(const Node& node) {
  Canvas* found = nullptr;
  for (const Node* n = &node; n; n = n->parent())
    if (Canvas* c = n->get<Canvas>()) found = c;
  return found;
}

void Canvas::onEnable() { engine().service<UIScreen>().canvases_.push_back(this); }
void Canvas::onDisable() { std::erase(engine().service<UIScreen>().canvases_, this); }

void Canvas::describe(Describe<Canvas>& d) {
  d.name("Canvas")
      .field("referenceResolution", &Canvas::referenceResolution)
      .field("portraitResolution", &Canvas::portraitResolution)
      .field("sortOrder", &Canvas::sortOrder)
      .field("scaleWithScreen", &Canvas::scaleWithScreen);
}

// ---- PortraitPlace ---------------------------------------------------------

void PortraitPlace::update() {
  const Canvas* canvas = Canvas::of(node());
  put(canvas && canvas->portrait());
}

void PortraitPlace::put(bool portrait) {
  auto* r = get<UIRect>();
  if (!r) return;
  Transform& t = node().transform;
  if (portrait) {
    if (!applied_)
      own_ = {r->anchorMin, r->anchorMax, r->pivot, r->anchoredPosition, r->sizeDelta, {t.scale.x, t.scale.y}};
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->pivot = pivot;
    r->anchoredPosition = anchoredPosition;
    r->sizeDelta = sizeDelta;
    if (scale != 0) t.scale.x = t.scale.y = scale;
    applied_ = true;
  } else if (applied_) {
    r->anchorMin = own_.anchorMin;
    r->anchorMax = own_.anchorMax;
    r->pivot = own_.pivot;
    r->anchoredPosition = own_.anchoredPosition;
    r->sizeDelta = own_.sizeDelta;
    if (scale != 0) t.scale.x = own_.scale.x, t.scale.y = own_.scale.y;
    applied_ = false;
  }
}

void PortraitPlace::onEnable() {
  UIScreen& screen = engine().service<UIScreen>();
  screen.portraitPlaces_.push_back(this);
  if (!screen.orientationHooked_) {
    screen.orientationHooked_ = true;
    Engine* e = &engine();
    screen.orientationHook_ = e->frameStarted().connect([e] { UIScreen::followScreenSize(*e); });
  }
  update();
}

void PortraitPlace::onDisable() { std::erase(engine().service<UIScreen>().portraitPlaces_, this); }

void PortraitPlace::describe(Describe<PortraitPlace>& d) {
  d.name("PortraitPlace")
      .field("anchorMin", &PortraitPlace::anchorMin)
      .field("anchorMax", &PortraitPlace::anchorMax)
      .field("pivot", &PortraitPlace::pivot)
      .field("anchoredPosition", &PortraitPlace::anchoredPosition)
      .field("sizeDelta", &PortraitPlace::sizeDelta)
      .field("scale", &PortraitPlace::scale)
      .method("update", &PortraitPlace::update);
}

void UIScreen::followScreenSize(Engine& e) {
  UIScreen& s = e.service<UIScreen>();
  if (s.size != s.orientedFor_ && !s.portraitPlaces_.empty()) updateOrientation(e);
}

void UIScreen::updateOrientation(Engine& e) {
  UIScreen& s = e.service<UIScreen>();
  s.orientedFor_ = s.size;
  // A snapshot: the list is the live places', and putting a placement adds none.
  std::vector<PortraitPlace*> places = s.portraitPlaces_;
  for (PortraitPlace* p : places) e.guard(*p, [p] { p->update(); });
}

}  // namespace cc
