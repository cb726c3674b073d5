#include <algorithm>

#include "engine/engine.h"
#include "engine/ui/text_fit.h"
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
    if (Component* c = r.get(); c && c->isLive()) c->engine().guard(*c, [&] { fn(*dynamic_cast<H*>(c)); });
}

bool isAncestorOrSelf(const Node* ancestor, const Node* n) {
  for (; n; n = n->parent())
    if (n == ancestor) return true;
  return false;
}

}  // namespace

// ---- hit testing -----------------------------------------------------------

namespace {

// Children before their parent, last sibling first: the first hit is the top-most.
const Node* hitNode(const Node& n, ui::WalkState s, glm::vec2 p, ui::Walk& w) {
  for (auto& c : n.components())
    if (w.kinds.of(*c) & ui::kGroup) {
      auto* g = static_cast<const CanvasGroup*>(c.get());
      if (g->isLive()) s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    }
  if (n.childCount() > 0) {
    ui::WalkState cs = s;
    if (!w.clips.empty() && std::find(w.clips.begin(), w.clips.end(), &n) != w.clips.end()) {
      Rect r = ui::bounds(s.place.toCanvas, s.place.own);
      cs.clip = s.clipped ? ui::intersect(s.clip, r) : r;
      cs.clipped = true;
    }
    if (!cs.clipped || cs.clip.contains(p))  // outside the clip nothing below can be hit
      for (size_t i = n.childCount(); i-- > 0;) {
        const Node& child = n.child(i);
        if (!child.activeInHierarchy() || child.destroyed()) continue;
        const UIRect* rect = nullptr;
        for (auto& c : child.components())
          if (w.kinds.of(*c) & ui::kRect) {
            rect = static_cast<const UIRect*>(c.get());
            break;
          }
        ui::WalkState childState = cs;
        childState.place = ui::childPlacement(cs.place, child, rect);
        if (const Node* hit = hitNode(child, childState, p, w)) return hit;
      }
  }
  if (!s.blocksRaycasts) return nullptr;
  for (auto& c : n.components())
    if (w.kinds.of(*c) & ui::kGraphic) {
      auto* g = static_cast<const Graphic*>(c.get());
      if (g->raycastTarget && g->isLive()) return ui::hits(s, p) ? &n : nullptr;
    }
  return nullptr;
}

}  // namespace

Node* EventSystem::hitTest(glm::vec2 screen) const {
  Engine& e = engine();
  auto canvases = UIScreen::canvases(e);
  ui::Walk w{e.service<ui::ComponentKinds>(), {}};
  for (ScrollView* s : UIScreen::scrollViews(e)) w.clips.push_back(&s->viewportNode());
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    ui::WalkState s;
    s.place = ui::rootPlacement((*it)->node());
    if (const Node* hit = hitNode((*it)->node(), s, (*it)->screenToCanvas(screen), w)) return const_cast<Node*>(hit);
  }
  return nullptr;
}

std::vector<Node*> EventSystem::hitTestAll(glm::vec2 screen, const Canvas* only) const {
  std::vector<Node*> out;
  auto canvases = UIScreen::canvases(engine());
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    if (only && *it != only) continue;
    glm::vec2 p = (*it)->screenToCanvas(screen);
    std::vector<Node*> onCanvas;
    ui::walkCanvas((*it)->node(), [&](const Node& n, const ui::WalkState& s, ui::ComponentKinds& kinds) {
      if (!s.blocksRaycasts) return;
      for (auto& c : n.components())
        if (kinds.of(*c) & ui::kGraphic) {
          auto* g = static_cast<const Graphic*>(c.get());
          if (!g->raycastTarget || !g->isLive()) continue;
          if (ui::hits(s, p)) onCanvas.push_back(const_cast<Node*>(&n));
          return;
        }
    });
    out.insert(out.end(), onCanvas.rbegin(), onCanvas.rend());
  }
  return out;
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
  UIScreen::followScreenSize(engine());  // a pointer right after a resize meets the layout of the new size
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
  UIScreen::followScreenSize(engine());  // a pointer right after a resize meets the layout of the new size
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
  UIScreen::followScreenSize(engine());  // a pointer right after a resize meets the layout of the new size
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

void EventSystem::scroll(glm::vec2 screen, glm::vec2 wheel) {
  UIScreen::followScreenSize(engine());  // a pointer right after a resize meets the layout of the new size
  if (!pointerInput || !isLive()) return;
  for (Node* n = hitTest(screen); n; n = n->parent())
    if (ScrollView* s = n->get<ScrollView>(); s && s->isLive()) {
      // The wheel moves the view over the content: the content goes the other way.
      engine().guard(*s, [&] { s->dragBy(-wheel * s->scrollSensitivity); });
      return;
    }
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
  // The next control is the nearest one ahead, a step aside counting double: rows and columns line up.
  auto screenUp = [](const Node& n) {
    glm::vec2 c = ui::apply(ui::placementOf(n).toCanvas, ui::placementOf(n).own.center());
    const Canvas* canvas = Canvas::of(n);
    glm::vec2 s = canvas ? canvas->canvasToScreen(c) : c;
    return glm::vec2(s.x, -s.y);
  };
  glm::vec2 here = screenUp(*cur);
  glm::vec2 dir = glm::normalize(glm::vec2(direction));
  Node* best = nullptr;
  float bestCost = 0;
  // Only the screen on top: the keyboard never reaches under a panel.
  if (Canvas* canvas = UIScreen::keyboardCanvas(engine()))
    for (Selectable* s : canvas->node().getAll<Selectable>()) {
      if (&s->node() == cur || !s->isInteractable()) continue;
      glm::vec2 v = screenUp(s->node()) - here;
      float dot = glm::dot(dir, v);
      if (dot <= 0) continue;
      float cost = dot + 2 * std::fabs(v.x * dir.y - v.y * dir.x);
      if (!best || cost < bestCost) {
        bestCost = cost;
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
// Sibling indices from the root: the order in which the hierarchy lists a node.
std::vector<size_t> hierarchyKey(const Node& n) {
  std::vector<size_t> key;
  for (const Node* p = &n; p; p = p->parent()) key.push_back(p->siblingIndex());
  std::reverse(key.begin(), key.end());
  return key;
}
}  // namespace

Canvas* UIScreen::keyboardCanvas(Engine& e) {
  const std::vector<Canvas*> all = canvases(e);
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    for (Selectable* s : (*it)->node().getAll<Selectable>())
      if (s->isInteractable()) return *it;
  return nullptr;
}

std::vector<Canvas*> UIScreen::canvases(Engine& e) {
  std::vector<std::pair<Canvas*, std::vector<size_t>>> found;
  for (Canvas* c : e.service<UIScreen>().canvases_)
    if (c->isLive() && ui::isRootCanvas(c->node())) found.emplace_back(c, hierarchyKey(c->node()));
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    if (a.first->sortOrder != b.first->sortOrder) return a.first->sortOrder < b.first->sortOrder;
    return a.second < b.second;
  });
  std::vector<Canvas*> out;
  for (auto& f : found) out.push_back(f.first);
  return out;
}

const std::vector<ScrollView*>& UIScreen::scrollViews(Engine& e) { return e.service<UIScreen>().scrollViews_; }

void UIScreen::updateLayout(Engine& e) {
  updateOrientation(e);
  // Texts take their room first; the layouts then stack what grew.
  for (Canvas* c : canvases(e))
    ui::walkCanvas(c->node(), [&](const Node& n, const ui::WalkState&, ui::ComponentKinds&) {
      if (auto* fit = n.get<TextFit>(); fit && fit->isLive()) e.guard(*fit, [&] { fit->fit(); });
    });
  for (Canvas* c : canvases(e))
    ui::walkCanvas(c->node(), [&](const Node& n, const ui::WalkState&, ui::ComponentKinds& kinds) {
      for (auto& comp : n.components()) {
        if (!(kinds.of(*comp) & ui::kLayout) || !comp->isLive()) continue;
        if (auto* g = dynamic_cast<GridLayout*>(comp.get()))
          e.guard(*g, [&] { g->layout(); });
        else if (auto* l = dynamic_cast<LinearLayout*>(comp.get()))
          e.guard(*l, [&] { l->layout(); });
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
