#pragma once
// Inside the UI: a walk over one canvas in draw order (a node before its
// children, children in sibling order), carrying each node's placement, the
// clip of the scroll views above it and the fade and blocking of its groups.
// Inactive nodes and their subtrees are skipped.

#include <algorithm>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui_geometry.h"

namespace cc::ui {

struct WalkState {
  Placement place;
  Rect clip;              // canvas units; meaningful when clipped
  bool clipped = false;
  float alpha = 1;        // product of the groups' alphas
  bool blocksRaycasts = true;
};

// The nodes whose rectangles clip what lies below them: the viewports of live scroll views.
inline std::vector<const Node*> clippingNodes(const Node& canvasNode) {
  std::vector<const Node*> out;
  for (ScrollView* s : canvasNode.getAll<ScrollView>())
    if (s->isLive()) out.push_back(&s->viewportNode());
  return out;
}

template <class Visit>
void walkNode(const Node& n, WalkState state, const std::vector<const Node*>& clips, Visit& visit) {
  if (!n.activeInHierarchy() || n.destroyed()) return;
  if (const CanvasGroup* g = n.get<CanvasGroup>(); g && g->isLive()) {
    state.alpha *= g->alpha;
    state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
  }
  visit(n, state);
  if (n.childCount() == 0) return;
  if (!clips.empty() && std::find(clips.begin(), clips.end(), &n) != clips.end()) {
    Rect r = bounds(state.place.toCanvas, state.place.own);
    state.clip = state.clipped ? intersect(state.clip, r) : r;
    state.clipped = true;
  }
  for (size_t i = 0; i < n.childCount(); ++i) {
    const Node& c = n.child(i);
    if (!c.activeInHierarchy() || c.destroyed()) continue;
    WalkState cs = state;
    cs.place = childPlacement(state.place, c);
    walkNode(c, cs, clips, visit);
  }
}

// Visits every active node of a canvas: visit(const Node&, const WalkState&).
template <class Visit>
void walkCanvas(const Node& canvasNode, Visit visit) {
  WalkState s;
  s.place = rootPlacement(canvasNode);
  auto clips = clippingNodes(canvasNode);
  walkNode(canvasNode, s, clips, visit);
}

// Whether a canvas point lies on a node's rectangle (and inside its clip).
inline bool hits(const WalkState& s, glm::vec2 p) {
  if (s.clipped && !s.clip.contains(p)) return false;
  const glm::mat3& m = s.place.toCanvas;
  if (m[0][1] == 0 && m[1][0] == 0) return bounds(m, s.place.own).contains(p);
  return s.place.own.contains(apply(glm::inverse(m), p));
}

}  // namespace cc::ui
