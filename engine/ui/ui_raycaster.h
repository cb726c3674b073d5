#pragma once
// The interface ray caster of a canvas: which elements of that canvas lie
// under a screen point, as the event system routes the pointer (graphics that
// catch the pointer, under no group that lets it through, inside their
// scroll views' clips). Sits on a canvas node or anywhere below one; serves
// the outermost canvas above it. Main thread only.
//
//   auto& caster = canvas.add<UIRaycaster>();
//   for (Node* n : caster.raycast(input.pointerPosition())) ...

#include <glm/glm.hpp>
#include <vector>

#include "engine/component.h"

namespace cc {

class Canvas;
class Node;

class UIRaycaster : public Component {
 public:
  // The canvas this caster serves; null when its node is in no canvas.
  Canvas* canvas() const;
  // The elements under a screen pixel (origin top-left, y down), top-most
  // first. Empty when the caster is not live, outside a canvas, or the scene
  // has no live event system.
  std::vector<Node*> raycast(glm::vec2 screen) const;

  static void describe(Describe<UIRaycaster>& d);
};

}  // namespace cc
