#pragma once
// Inside the UI: where a node's rectangle lies. A placement is a node's own
// rectangle (in its own space, origin at its pivot) and the matrix from that
// space to canvas space. Placements are computed top-down from the outermost
// canvas; walks over a canvas carry them along so each node costs one step.

#include <glm/glm.hpp>

#include "engine/ui/ui.h"

namespace cc::ui {

struct Placement {
  Rect own;               // own space
  glm::mat3 toCanvas{1};  // own space to canvas space
};

inline glm::vec2 apply(const glm::mat3& m, glm::vec2 p) { return glm::vec2(m * glm::vec3(p, 1.0f)); }
inline glm::vec2 applyVector(const glm::mat3& m, glm::vec2 v) { return glm::vec2(m * glm::vec3(v, 0.0f)); }

// The axis-aligned bounds of a rectangle carried through a matrix.
Rect bounds(const glm::mat3& m, const Rect& r);
Rect intersect(const Rect& a, const Rect& b);

// A UIRect's rectangle inside its parent's own rectangle.
Rect rectInParent(const UIRect& r, const Rect& parentOwn);

// Sets a UIRect's offsets so that it covers `want` inside parentOwn (anchors and pivot kept).
void placeIn(UIRect& r, const Rect& parentOwn, const Rect& want);

// The root placement: a canvas covers its canvas size; a node outside every
// canvas sits in the screen, in pixels.
Placement rootPlacement(const Node& node);
// A child's placement from its parent's (and its UIRect, when the caller has it).
Placement childPlacement(const Placement& parent, const Node& child);
Placement childPlacement(const Placement& parent, const Node& child, const UIRect* rect);
// A node's placement, through the parent chain.
Placement placementOf(const Node& node);

// Whether a node is the outermost canvas of its tree.
bool isRootCanvas(const Node& node);

}  // namespace cc::ui
