#include "listview/list_geometry.h"

namespace cc::detail {

glm::vec2 pivotInCanvas(const UIRect& r) { return pivotInCanvas(r.canvasRect(), r.pivot); }

void placePivot(UIRect& r, glm::vec2 parentPivot, glm::vec2 local, bool alongX, bool alongY) {
  // Measured rather than derived from the anchors, so any anchor set-up works.
  glm::vec2 offset = parentPivot + local - pivotInCanvas(r);
  if (alongX) r.anchoredPosition.x += offset.x;
  if (alongY) r.anchoredPosition.y += offset.y;
}

}  // namespace cc::detail
