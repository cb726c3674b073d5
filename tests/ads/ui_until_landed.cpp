// The few UI calls the ad overlay makes, for as long as the canvas has no
// implementation of its own. Built only while engine/ui holds no sources.
#include "engine/ui/ui.h"

namespace cc {

void UIRect::describe(Describe<UIRect>& d) { d.name("UIRect"); }
void Canvas::describe(Describe<Canvas>& d) { d.name("Canvas"); }
void Text::describe(Describe<Text>& d) { d.name("Text"); }
void Image::describe(Describe<Image>& d) { d.name("Image"); }
void Button::describe(Describe<Button>& d) { d.name("Button"); }

bool Selectable::isInteractable() const { return interactable && isLive(); }

void Button::click() {
  if (!isInteractable()) return;
  for (auto& b : bindings) b.invoke();
  auto listeners = listeners_;
  for (auto& fn : listeners) fn();
}

}  // namespace cc
