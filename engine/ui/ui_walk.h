#pragma once
// Inside the UI: a walk over one canvas in draw order (a node before its
// children, children in sibling order), carrying each node's placement, the
// clip of the scroll views above it and the fade and blocking of its groups.
// Inactive nodes and their subtrees are skipped.

#include <algorithm>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui_geometry.h"
#include "engine/ui/ui_kinds.h"

namespace cc::ui {

struct WalkState {
  Placement place;
  Rect clip;  // canvas units; meaningful when clipped
  bool clipped = false;
  float alpha = 1;  // product of the groups' alphas
  bool blocksRaycasts = true;
};

struct Walk {
  ComponentKinds& kinds;
  std::vector<const Node*> clips;  // the viewports of live scroll views
};

template <class Visit>
void walkNode(const Node& n, const WalkState& given, Walk& w, Visit& visit) {
  // The state is copied only where a group or a clip changes it, and each
  // child's is made in place: walks over many nodes spend their time here.
  const WalkState* state = &given;
  WalkState changed;
  auto change = [&]() -> WalkState& {
    if (state == &given) {
      changed = given;
      state = &changed;
    }
    return changed;
  };
  for (auto& c : n.components())
    if (w.kinds.of(*c) & kGroup) {
      auto* g = static_cast<const CanvasGroup*>(c.get());
      if (!g->isLive()) continue;
      WalkState& s = change();
      s.alpha *= g->alpha;
      s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    }
  visit(n, *state, w.kinds);
  if (n.childCount() == 0) return;
  if (!w.clips.empty() && std::find(w.clips.begin(), w.clips.end(), &n) != w.clips.end()) {
    WalkState& s = change();
    Rect r = bounds(s.place.toCanvas, s.place.own);
    s.clip = s.clipped ? intersect(s.clip, r) : r;
    s.clipped = true;
  }
  for (size_t i = 0; i < n.childCount(); ++i) {
    const Node& child = n.child(i);
    if (!child.activeInHierarchy() || child.destroyed()) continue;
    const UIRect* rect = nullptr;
    for (auto& c : child.components())
      if (w.kinds.of(*c) & kRect) {
        rect = static_cast<const UIRect*>(c.get());
        break;
      }
    const WalkState cs{childPlacement(state->place, child, rect), state->clip, state->clipped, state->alpha,
                       state->blocksRaycasts};
    walkNode(child, cs, w, visit);
  }
}

// Visits every active node of a canvas: visit(const Node&, const WalkState&, ComponentKinds&).
template <class Visit>
void walkCanvas(const Node& canvasNode, Visit visit) {
  Engine& e = canvasNode.engine();
  Walk w{e.service<ComponentKinds>(), {}};
  for (ScrollView* s : UIScreen::scrollViews(e)) w.clips.push_back(&s->viewportNode());
  if (!canvasNode.activeInHierarchy() || canvasNode.destroyed()) return;
  WalkState s;
  s.place = rootPlacement(canvasNode);
  walkNode(canvasNode, s, w, visit);
}

// Whether a canvas point lies on a node's rectangle (and inside its clip).
inline bool hits(const WalkState& s, glm::vec2 p) {
  if (s.clipped && !s.clip.contains(p)) return false;
  const glm::mat3& m = s.place.toCanvas;
  if (m[0][1] == 0 && m[1][0] == 0) return bounds(m, s.place.own).contains(p);
  return s.place.own.contains(apply(glm::inverse(m), p));
}

}  // namespace cc::ui
