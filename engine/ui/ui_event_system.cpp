#include <algorithm>

#include "engine/engine.h"
#include "engine/ui/ui_walk.h"

namespace cc {

namespace {

template <class H>
bool hasLive(const Node& n) {
  for (auto& c : n.components())
    if (c->isLive() && dynamic_cast<H*>(c.get())) return true;
  return false;
}

// The first node from `hit` up that has a live component of kind H.
template <class H>
Node* handlerFrom(Node* hit) {
  for (Node* n = hit; n; n = n->parent())
    if (hasLive<H>(*n)) return n;
  return nullptr;
}

// Runs fn on every live component of kind H on the node, each guarded.
template <class H, class Fn>
void deliver(Node* n, Fn fn) {
  if (!n) return;
  std::vector<Ref<Component>> targets;
  for (auto& c : n->components())
    if (c->isLive() && dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
  for (auto& r : targets)
    if (Component* c = r.get(); c && c->isLive())
      c->engine().guard(*c, [&] { fn(*dynamic_cast<H*>(c)); });
}

bool isAncestorOrSelf(const Node* ancestor, const Node* n) {
  for (; n; n = n->parent())
    if (n == ancestor) return true;
  return false;
}

}  // namespace

// ---- hit testing -----------------------------------------------------------

Node* EventSystem::hitTest(glm::vec2 screen) const {
  auto canvases = UIScreen::canvases(engine());
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    glm::vec2 p = (*it)->screenToCanvas(screen);
    const Node* top = nullptr;
    ui::walkCanvas((*it)->node(), [&](const Node& n, const ui::WalkState& s) {
      if (!s.blocksRaycasts) return;
      for (auto& c : n.components())
        if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->raycastTarget && g->isLive()) {
          if (ui::hits(s, p)) top = &n;  // later in draw order is on top
          return;
        }
    });
    if (top) return const_cast<Node*>(top);
  }
  return nullptr;
}

// ---- pointer ---------------------------------------------------------------

PointerEvent EventSystem::eventAt(const Node* target, glm::vec2 screen, int button) const {
  PointerEvent e;
  e.screen = screen;
  e.button = button;
  if (const Canvas* c = target ? Canvas::of(*target) : nullptr) {
    e.position = c->screenToCanvas(screen);
  } else {
    float h = float(engine().service<UIScreen>().size.y);
    e.position = {screen.x, h - screen.y};
  }
  return e;
}

void EventSystem::updateHover(glm::vec2 screen, Node* hit) {
  std::vector<Ref<Node>> chain;
  for (Node* n = handlerFrom<PointerHandler>(hit); n; n = handlerFrom<PointerHandler>(n->parent()))
    chain.emplace_back(n);
  auto contains = [](const std::vector<Ref<Node>>& v, Node* n) {
    return std::any_of(v.begin(), v.end(), [&](const Ref<Node>& r) { return r.get() == n; });
  };
  auto old = std::move(hovered_);
  hovered_ = chain;
  for (auto& r : old)
    if (Node* n = r.get(); n && !contains(chain, n)) {
      PointerEvent e = eventAt(n, screen, 0);
      deliver<PointerHandler>(n, [&](PointerHandler& h) { h.onPointerExit(e); });
    }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (Node* n = it->get(); n && !contains(old, n)) {
      PointerEvent e = eventAt(n, screen, 0);
      deliver<PointerHandler>(n, [&](PointerHandler& h) { h.onPointerEnter(e); });
    }
}

void EventSystem::pointerMove(glm::vec2 screen) {
  if (!pointerInput || !isLive()) return;
  updateHover(screen, hitTest(screen));
  Node* drag = dragTarget_.get();
  if (drag && !dragging_ && glm::distance(screen, pressScreen_) >= dragThreshold) {
    dragging_ = true;
    // A drag that another object takes cancels the press: no click follows.
    if (Node* press = pressed_.get(); press && press != drag) {
      PointerEvent up = eventAt(press, screen, pressButton_);
      deliver<PointerHandler>(press, [&](PointerHandler& h) { h.onPointerUp(up); });
      pressed_.reset();
      eligibleForClick_ = false;
    }
    PointerEvent e = eventAt(drag, pressScreen_, pressButton_);
    deliver<DragHandler>(drag, [&](DragHandler& h) { h.onBeginDrag(e); });
    lastScreen_ = pressScreen_;  // the first drag step covers the threshold too
  }
  if (drag && dragging_) {
    PointerEvent e = eventAt(drag, screen, pressButton_);
    e.delta = e.position - eventAt(drag, lastScreen_, pressButton_).position;
    deliver<DragHandler>(drag, [&](DragHandler& h) { h.onDrag(e); });
  }
  lastScreen_ = screen;
}

void EventSystem::pointerDown(glm::vec2 screen, int button) {
  if (!pointerInput || !isLive()) return;
  Node* hit = hitTest(screen);
  updateHover(screen, hit);
  // Pressing anything but the selected control drops the selection; a selectable selects itself.
  if (handlerFrom<Selectable>(hit) != selected_.get()) setSelected(nullptr);
  pressScreen_ = lastScreen_ = screen;
  pressButton_ = button;
  dragging_ = false;
  eligibleForClick_ = true;
  Node* press = handlerFrom<PointerHandler>(hit);
  pressed_ = press;
  dragTarget_ = handlerFrom<DragHandler>(hit);
  PointerEvent e = eventAt(press, screen, button);
  deliver<PointerHandler>(press, [&](PointerHandler& h) { h.onPointerDown(e); });
  if (Node* drag = dragTarget_.get()) {
    PointerEvent d = eventAt(drag, screen, button);
    deliver<DragHandler>(drag, [&](DragHandler& h) { h.onInitializeDrag(d); });
  }
}

void EventSystem::pointerUp(glm::vec2 screen, int button) {
  if (!pointerInput || !isLive() || button != pressButton_) return;
  if (screen != lastScreen_) pointerMove(screen);
  Node* hit = hitTest(screen);
  Node* press = pressed_.get();
  if (press) {
    PointerEvent e = eventAt(press, screen, button);
    deliver<PointerHandler>(press, [&](PointerHandler& h) { h.onPointerUp(e); });
    if (eligibleForClick_ && handlerFrom<PointerHandler>(hit) == press && press == pressed_.get())
      deliver<PointerHandler>(press, [&](PointerHandler& h) { h.onPointerClick(e); });
  }
  if (Node* drag = dragTarget_.get(); drag && dragging_) {
    PointerEvent e = eventAt(drag, screen, button);
    deliver<DragHandler>(drag, [&](DragHandler& h) { h.onEndDrag(e); });
  }
  pressed_.reset();
  dragTarget_.reset();
  dragging_ = eligibleForClick_ = false;
}

// ---- selection and keyboard ------------------------------------------------

void EventSystem::setSelected(Node* node) { selected_ = node; }

void EventSystem::navigate(glm::ivec2 direction) {
  if (!sendNavigationEvents || !isLive() || direction == glm::ivec2(0)) return;
  Node* cur = selected_.get();
  if (!cur || !cur->activeInHierarchy()) {
    if (Node* first = firstSelected.get(); first && first->activeInHierarchy()) setSelected(first);
    return;
  }
  Selectable* from = cur->get<Selectable>();
  if (from && from->isLive() && from->onMove(direction)) return;
  // The best next control lies far along the direction and close by: dot / distance².
  auto screenUp = [](const Node& n) {
    glm::vec2 c = ui::apply(ui::placementOf(n).toCanvas, ui::placementOf(n).own.center());
    const Canvas* canvas = Canvas::of(n);
    glm::vec2 s = canvas ? canvas->canvasToScreen(c) : c;
    return glm::vec2(s.x, -s.y);
  };
  glm::vec2 here = screenUp(*cur);
  glm::vec2 dir = glm::normalize(glm::vec2(direction));
  Node* best = nullptr;
  float bestScore = 0;
  for (Canvas* canvas : UIScreen::canvases(engine()))
    for (Selectable* s : canvas->node().getAll<Selectable>()) {
      if (&s->node() == cur || !s->isInteractable()) continue;
      glm::vec2 v = screenUp(s->node()) - here;
      float dot = glm::dot(dir, v);
      if (dot <= 0) continue;
      float score = dot / glm::dot(v, v);
      if (score > bestScore) {
        bestScore = score;
        best = &s->node();
      }
    }
  if (best) setSelected(best);
}

void EventSystem::submit() {
  if (!sendNavigationEvents || !isLive()) return;
  Node* cur = selected_.get();
  if (!cur || !cur->activeInHierarchy()) return;
  deliver<Selectable>(cur, [](Selectable& s) { s.onSubmit(); });
}

// ---- lifecycle -------------------------------------------------------------

void EventSystem::onEnable() { engine().service<UIScreen>().eventSystems_.push_back(this); }

void EventSystem::onDisable() { std::erase(engine().service<UIScreen>().eventSystems_, this); }

void EventSystem::onStart() {
  if (!selected_ && firstSelected) setSelected(firstSelected.get());
}

EventSystem* EventSystem::current(Engine& e) {
  UIScreen* screen = e.findService<UIScreen>();
  return screen && !screen->eventSystems_.empty() ? screen->eventSystems_.front() : nullptr;
}

void EventSystem::describe(Describe<EventSystem>& d) {
  d.name("EventSystem")
      .field("firstSelected", &EventSystem::firstSelected)
      .field("sendNavigationEvents", &EventSystem::sendNavigationEvents)
      .field("pointerInput", &EventSystem::pointerInput)
      .field("dragThreshold", &EventSystem::dragThreshold)
      .method("setSelected", &EventSystem::setSelected)
      .method("navigate", &EventSystem::navigate)
      .method("submit", &EventSystem::submit);
}

// ---- screen ----------------------------------------------------------------

namespace {
void collectCanvases(Node& n, std::vector<Canvas*>& out) {
  if (!n.activeInHierarchy() || n.destroyed()) return;
  if (Canvas* c = n.get<Canvas>()) {
    if (c->isLive()) out.push_back(c);
    return;  // canvases inside belong to this one
  }
  for (size_t i = 0; i < n.childCount(); ++i) collectCanvases(n.child(i), out);
}
}  // namespace

std::vector<Canvas*> UIScreen::canvases(Engine& e) {
  std::vector<Canvas*> out;
  for (auto& r : e.roots()) collectCanvases(*r, out);
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  return out;
}

void UIScreen::updateLayout(Engine& e) {
  for (Canvas* c : canvases(e))
    ui::walkCanvas(c->node(), [&](const Node& n, const ui::WalkState&) {
      for (auto& comp : n.components()) {
        if (!comp->isLive()) continue;
        if (auto* g = dynamic_cast<GridLayout*>(comp.get())) e.guard(*g, [&] { g->layout(); });
        else if (auto* l = dynamic_cast<LinearLayout*>(comp.get())) e.guard(*l, [&] { l->layout(); });
      }
    });
}

glm::vec2 screenCenterOf(const Node& node) {
  ui::Placement p = ui::placementOf(node);
  glm::vec2 c = ui::apply(p.toCanvas, p.own.center());
  if (const Canvas* canvas = Canvas::of(node)) return canvas->canvasToScreen(c);
  return {c.x, float(node.engine().service<UIScreen>().size.y) - c.y};
}

bool tapPath(Engine& e, std::string_view path) {
  UIScreen::updateLayout(e);
  Node* node = e.find(path);
  if (!node || !node->activeInHierarchy()) return false;
  EventSystem* es = EventSystem::current(e);
  // A scene without an event system still takes taps in tests.
  if (!es) es = &e.createNode("EventSystem").add<EventSystem>();
  glm::vec2 at = screenCenterOf(*node);
  Node* hit = es->hitTest(at);
  es->tap(at);
  return hit && isAncestorOrSelf(node, hit);
}

}  // namespace cc
