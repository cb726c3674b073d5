#pragma once
// A plain list inside a scroll view that can scroll smoothly to an item: the
// scroll view's normalised position moves from where it is to the item's
// place over autoScrollDuration seconds of scaled time, one step per frame.
// The item's place is read from the list's layout (vertical or horizontal).
// Main thread only.

#include <algorithm>

#include "engine/ui/ui.h"
#include "listview/ui_list_controller.h"

namespace cc {

template <class ItemModel, class ItemView>
class ScrollingUIListController : public UIListController<ItemModel, ItemView> {
  using Base = UIListController<ItemModel, ItemView>;

 public:
  float autoScrollDuration = 0.25f;
  Ref<ScrollView> scrollRect;  // found at start on this object or a parent
  RoutineHandle autoScroll;    // the running scroll, if any

  ScrollingUIListController() = default;
  ScrollingUIListController(const ScrollingUIListController& o) : Base(o), autoScrollDuration(o.autoScrollDuration) {}

  void onStart() override {
    Base::onStart();
    for (Node* n = &this->node(); n && !scrollRect; n = n->parent()) scrollRect = Ref<ScrollView>(n->get<ScrollView>());
  }

  // Nothing when the model is not in the list.
  virtual void ScrollTo(const ItemModel& model) {
    int at = this->IndexOf(model);
    if (at >= 0) ScrollTo(at);
  }
  // 0 <= index < Count(), else "Invalid item index" and the running scroll goes on.
  // A one-item list scrolls to its start.
  virtual void ScrollTo(int index) {
    detail::checkItemIndex(index, this->Count());
    if (autoScroll) this->stopRoutine(autoScroll);
    float along = this->Count() > 1 ? float(index) / float(this->Count() - 1) : 0.0f;
    glm::vec2 target{0.0f, 0.0f};
    if (auto* layout = this->template get<LinearLayout>()) {
      if (layout->direction == LinearLayout::Direction::Vertical)
        target.y = 1.0f - along;
      else
        target.x = along;
    }
    autoScroll = this->startRoutine(AutoScroll(target));
  }

  static void describe(Describe<ScrollingUIListController>& d) {
    d.template inherit<Base>()
        .name("ScrollingUIListController")
        .field("autoScrollDuration", &ScrollingUIListController::autoScrollDuration)
        .method("ScrollTo",
                static_cast<void (ScrollingUIListController::*)(int)>(&ScrollingUIListController::ScrollTo));
  }

 protected:
  virtual Routine AutoScroll(glm::vec2 target) {
    if (!scrollRect) co_return;
    const glm::vec2 start = scrollRect->normalizedPosition();
    const float duration = autoScrollDuration;
    float t = 0;
    for (;;) {
      t += float(this->engine().time().delta());
      float f = duration > 0 ? std::clamp(t / duration, 0.0f, 1.0f) : 1.0f;
      ScrollView* view = scrollRect.get();
      if (!view) co_return;
      // The last step lands exactly on the target.
      view->setNormalizedPosition(f >= 1.0f ? target : start + (target - start) * f);
      if (f >= 1.0f) co_return;
      co_await NextFrame{};
    }
  }
};

}  // namespace cc
