#pragma once
// Inside the UI: the fields and methods a base class brings to every type
// derived from it, so each derived describe() lists them under its own type.

#include "engine/ui/ui.h"

namespace cc::ui {

// A base's member as a member of T (Describe<T> takes members of T).
template <class T, class B, class F>
F T::*as(F B::*member) {
  return static_cast<F T::*>(member);
}
template <class T, class B, class R, class... A>
R (T::*asMethod(R (B::*fn)(A...)))
(A...) {
  return static_cast<R (T::*)(A...)>(fn);
}

template <class T>
void describeGraphic(Describe<T>& d) {
  d.field("color", as<T>(&Graphic::color)).field("raycastTarget", as<T>(&Graphic::raycastTarget));
}

template <class T>
void describeSelectable(Describe<T>& d) {
  d.field("interactable", as<T>(&Selectable::interactable))
      .field("normalColor", as<T>(&Selectable::normalColor))
      .field("highlightedColor", as<T>(&Selectable::highlightedColor))
      .field("pressedColor", as<T>(&Selectable::pressedColor))
      .field("selectedColor", as<T>(&Selectable::selectedColor))
      .field("disabledColor", as<T>(&Selectable::disabledColor))
      .field("targetGraphic", as<T>(&Selectable::targetGraphic))
      .method("select", asMethod<T>(&Selectable::select));
}

}  // namespace cc::ui
