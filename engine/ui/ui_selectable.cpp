#include "engine/engine.h"
#include "engine/ui/ui_describe.h"
#include "engine/ui/ui_geometry.h"
#include "engine/ui/ui_kinds.h"

namespace cc {

// ---- Selectable ------------------------------------------------------------

bool Selectable::isInteractable() const {
  if (!interactable || !isLive()) return false;
  auto& kinds = engine().service<ui::ComponentKinds>();
  for (const Node* n = &node(); n; n = n->parent())
    for (auto& c : n->components())
      if (kinds.of(*c) & ui::kGroup) {
        auto* g = static_cast<const CanvasGroup*>(c.get());
        if (g->isLive() && !g->interactable) return false;
      }
  return true;
}

bool Selectable::selected() const {
  EventSystem* es = EventSystem::current(engine());
  return es && es->selected() == &node();
}

void Selectable::select() {
  if (EventSystem* es = EventSystem::current(engine())) es->setSelected(&node());
}

Color Selectable::stateColor() const {
  if (!isInteractable()) return disabledColor;
  if (pressed_) return pressedColor;
  if (selected()) return selectedColor;
  if (hovered_) return highlightedColor;
  return normalColor;
}

void Selectable::onPointerEnter(PointerEvent&) { hovered_ = true; }

void Selectable::onPointerExit(PointerEvent&) {
  hovered_ = false;
  pressed_ = false;
}

void Selectable::onPointerDown(PointerEvent& e) {
  pressed_ = true;
  if (e.button == 0 && isInteractable()) select();
}

void Selectable::onPointerUp(PointerEvent&) { pressed_ = false; }

namespace {
Graphic* targetOf(const Selectable& s) {
  if (s.targetGraphic) return s.targetGraphic.get();
  for (auto& c : s.node().components())
    if (s.engine().service<ui::ComponentKinds>().of(*c) & ui::kGraphic) return static_cast<Graphic*>(c.get());
  return nullptr;
}
}  // namespace

void Selectable::onLateFrame() {
  if (Graphic* g = targetOf(*this)) g->tint = stateColor();
}

void Selectable::onDisable() {
  hovered_ = pressed_ = false;
  if (Graphic* g = targetOf(*this)) g->tint = normalColor;
}

void Selectable::describe(Describe<Selectable>& d) {
  d.name("Selectable");
  ui::describeSelectable(d);
}

// ---- Button ----------------------------------------------------------------

void Button::click() {
  if (!isInteractable()) return;
  // A bound method may rewire this button: this click runs the bindings there were.
  const auto bound = bindings;
  for (const MethodBinding& b : bound)
    if (!b.invoke())
      engine().log().warning(label() + ": nothing answered " + b.method + " on '" +
                             (b.target ? b.target->name() : std::string("a destroyed object")) + "'");
  // A listener may add or remove listeners: this click runs those there were.
  auto listeners = listeners_;
  for (auto& fn : listeners) engine().guard(*this, fn);
}

void Button::onPointerClick(PointerEvent& e) {
  if (e.button == 0) click();
}

void Button::describe(Describe<Button>& d) {
  d.name("Button");
  ui::describeSelectable(d);
  d.field("bindings", &Button::bindings)
      .method("click", &Button::click)
      .method("removeAllListeners", &Button::removeAllListeners);
}

// ---- Toggle ----------------------------------------------------------------

namespace {
// A binding without an argument of its own receives the control's new value.
// A copy of the list: a bound method may rewire the control while it runs.
void runBindings(Component& owner, std::vector<MethodBinding> bindings, const std::any& value) {
  for (const MethodBinding& b : bindings) {
    Node* target = b.target.get();
    size_t ran = target ? target->send(b.method, b.argument.has_value() ? b.argument : value) : 0;
    if (ran == 0)
      owner.engine().log().warning(owner.label() + ": nothing answered " + b.method + " on '" +
                                   (target ? target->name() : std::string("a destroyed object")) + "'");
  }
}
}  // namespace

void Toggle::setIsOnWithoutNotify(bool on) {
  isOn = on;
  if (Node* g = graphic.get()) g->setActive(on);
}

void Toggle::setIsOn(bool on) {
  if (on == isOn) return;
  setIsOnWithoutNotify(on);
  onValueChanged.emit(on);
  runBindings(*this, bindings, std::any(on));
}

void Toggle::onPointerClick(PointerEvent& e) {
  if (e.button == 0 && isInteractable()) setIsOn(!isOn);
}

void Toggle::onSubmit() {
  if (isInteractable()) setIsOn(!isOn);
}

void Toggle::onEnable() { setIsOnWithoutNotify(isOn); }

void Toggle::describe(Describe<Toggle>& d) {
  d.name("Toggle");
  ui::describeSelectable(d);
  d.field("isOn", &Toggle::isOn)
      .field("graphic", &Toggle::graphic)
      .field("bindings", &Toggle::bindings)
      .method("setIsOn", &Toggle::setIsOn);
}

// ---- Slider ----------------------------------------------------------------

float Slider::clampValue(float v) const {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::setValueWithoutNotify(float v) {
  value_ = clampValue(v);
  placeVisuals();
}

void Slider::setValue(float v) {
  float before = value_;
  setValueWithoutNotify(v);
  if (value_ == before) return;
  onValueChanged.emit(value_);
  runBindings(*this, bindings, std::any(value_));
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) {
  if (std::isnan(t)) return;
  setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

namespace {
bool reversed(Slider::Direction d) {
  return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom;
}
int axisOf(Slider::Direction d) {
  return d == Slider::Direction::LeftToRight || d == Slider::Direction::RightToLeft ? 0 : 1;
}
}  // namespace

void Slider::placeVisuals() {
  float t = normalizedValue();
  int axis = axisOf(direction);
  bool back = reversed(direction);
  if (Node* f = fillRect.get())
    if (UIRect* r = f->get<UIRect>()) {
      r->anchorMin[axis] = back ? 1 - t : 0;
      r->anchorMax[axis] = back ? 1 : t;
    }
  if (Node* h = handleRect.get())
    if (UIRect* r = h->get<UIRect>()) r->anchorMin[axis] = r->anchorMax[axis] = back ? 1 - t : t;
}

void Slider::setFromPointer(const PointerEvent& e) {
  // The pointer moves over the handle's parent (the slide area), else the fill's, else the slider.
  const Node* area = &node();
  if (Node* h = handleRect.get(); h && h->parent())
    area = h->parent();
  else if (Node* f = fillRect.get(); f && f->parent())
    area = f->parent();
  ui::Placement p = ui::placementOf(*area);
  glm::vec2 local = ui::apply(glm::inverse(p.toCanvas), e.position);
  int axis = axisOf(direction);
  float length = axis == 0 ? p.own.width : p.own.height;
  if (length <= 0) return;
  float t = (local[axis] - p.own.min()[axis]) / length;
  setNormalizedValue(reversed(direction) ? 1 - t : t);
}

void Slider::onPointerDown(PointerEvent& e) {
  Selectable::onPointerDown(e);
  if (e.button == 0 && isInteractable()) setFromPointer(e);
}

void Slider::onDrag(PointerEvent& e) {
  if (e.button == 0 && isInteractable()) setFromPointer(e);
}

bool Slider::onMove(glm::ivec2 dir) {
  int axis = axisOf(direction);
  int along = dir[axis], across = dir[1 - axis];
  if (along == 0 || across != 0 || !isInteractable()) return false;
  float step = wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f;
  setValue(value_ + (reversed(direction) ? -1.0f : 1.0f) * float(along > 0 ? 1 : -1) * step);
  return true;
}

void Slider::onEnable() { setValueWithoutNotify(value_); }
void Slider::onStart() { setValueWithoutNotify(value_); }

void Slider::describe(Describe<Slider>& d) {
  d.name("Slider");
  ui::describeSelectable(d);
  d.field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("wholeNumbers", &Slider::wholeNumbers)
      .field("direction", &Slider::direction)
      .field("fillRect", &Slider::fillRect)
      .field("handleRect", &Slider::handleRect)
      .field("value", &Slider::value_)
      .field("bindings", &Slider::bindings)
      .method("setValue", &Slider::setValue)
      .method("setNormalizedValue", &Slider::setNormalizedValue);
}

}  // namespace cc
