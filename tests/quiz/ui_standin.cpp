// Stand-in for the UI canvas's work until engine/ui lands in the build: the
// few calls the controller tests use, with the contract's meaning (a click runs
// bindings then listeners unless the button is not interactable; sizes follow
// sizeDelta for fixed anchors). Delete this file when the UI canvas is merged.

#include "engine/engine.h"
#include "engine/ui/ui.h"

namespace cc {

void UIRect::describe(Describe<UIRect>& d) { d.name("UIRect"); }
void Canvas::describe(Describe<Canvas>& d) { d.name("Canvas"); }
void Graphic::describe(Describe<Graphic>& d) { d.name("Graphic"); }
void Text::describe(Describe<Text>& d) { d.name("Text"); }
void Image::describe(Describe<Image>& d) { d.name("Image"); }
void Selectable::describe(Describe<Selectable>& d) { d.name("Selectable"); }
void Button::describe(Describe<Button>& d) { d.name("Button"); }
void Slider::describe(Describe<Slider>& d) { d.name("Slider"); }
void GridLayout::describe(Describe<GridLayout>& d) { d.name("GridLayout"); }
void LinearLayout::describe(Describe<LinearLayout>& d) { d.name("LinearLayout"); }
void EventSystem::describe(Describe<EventSystem>& d) { d.name("EventSystem"); }

Rect UIRect::localRect() const { return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y, sizeDelta.x, sizeDelta.y}; }
void UIRect::setSize(glm::vec2 s) { sizeDelta = s; }
glm::vec2 UIRect::offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
glm::vec2 UIRect::offsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1) - pivot); }
void UIRect::setOffsetMin(glm::vec2 v) {
  glm::vec2 max = offsetMax();
  sizeDelta = max - v;
  anchoredPosition = v + sizeDelta * pivot;
}
void UIRect::setOffsetMax(glm::vec2 v) {
  glm::vec2 min = offsetMin();
  sizeDelta = v - min;
  anchoredPosition = min + sizeDelta * pivot;
}

bool Selectable::isInteractable() const { return interactable && enabled(); }
void Selectable::select() {
  if (auto* es = EventSystem::current(engine())) es->setSelected(&node());
}

void Button::click() {
  if (!isInteractable()) return;
  auto bindings_ = bindings;
  for (auto& b : bindings_) b.invoke();
  auto listeners = listeners_;
  for (auto& l : listeners) l();
}

void Slider::setValue(float v) {
  v = std::clamp(v, minValue, maxValue);
  if (wholeNumbers) v = std::round(v);
  if (v == value_) return;
  value_ = v;
  onValueChanged.emit(v);
}
void Slider::onPointerDown(PointerEvent&) {}
void GridLayout::layout() {}
void LinearLayout::layout() {}

void EventSystem::setSelected(Node* node) { selected_ = node; }
EventSystem* EventSystem::current(Engine& e) { return e.findComponent<EventSystem>(); }

}  // namespace cc
