#pragma once
// Canvas-space measures of UI rectangles used by the lists: where a pivot is,
// and moving a rectangle so that its pivot sits at a point given relative to
// its parent's pivot. Main thread only.

#include <glm/glm.hpp>

#include "engine/ui/ui.h"

namespace cc::detail {

// The pivot of the rectangle in canvas units.
glm::vec2 pivotInCanvas(const UIRect& r);
inline glm::vec2 pivotInCanvas(const Rect& canvas, glm::vec2 pivot) {
  return {canvas.x + pivot.x * canvas.width, canvas.y + pivot.y * canvas.height};
}

// Moves `r` (through its anchored position) so that its pivot lies at
// parentPivot + local along the axes asked for; parentPivot is the canvas
// position of the parent's pivot.
void placePivot(UIRect& r, glm::vec2 parentPivot, glm::vec2 local, bool alongX, bool alongY);

}  // namespace cc::detail
