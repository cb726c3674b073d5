#include "engine/ui/ui_raycaster.h"

#include "engine/ui/ui.h"

namespace cc {

void UIRaycaster::describe(Describe<UIRaycaster>& d) { d.name("UIRaycaster"); }

Canvas* UIRaycaster::canvas() const { return Canvas::of(node()); }

std::vector<Node*> UIRaycaster::raycast(glm::vec2 screen) const {
  if (!isLive()) return {};
  const Canvas* c = canvas();
  EventSystem* events = EventSystem::current(engine());
  if (!c || !events) return {};
  return events->hitTestAll(screen, c);
}

}  // namespace cc
