#pragma once
// The view of one list item: a small UI object made from a template that
// shows one model. Concrete views derive from UIListItemView<Model>, show the
// model in Refresh() and may change their look in SetIsSelected(). The view's
// button is wired to Click(). Main thread only.

#include <utility>

#include "engine/component.h"
#include "listview/bindable.h"
#include "listview/list_event.h"

namespace cc {

template <class T>
class UIListItemView;

// Raised with a clicked view.
template <class T>
using UIListItemViewEvent = ListEvent<UIListItemView<T>&>;

template <class T>
class UIListItemView : public Component {
 public:
  using ModelType = T;

  UIListItemViewEvent<T> clickedEvent;
  T model{};
  bool isSelected = false;

  UIListItemView() = default;
  // A copy shows the same model but is not bound to it until it is given one.
  UIListItemView(const UIListItemView& o)
      : Component(o), clickedEvent(o.clickedEvent), model(o.model), isSelected(o.isSelected) {}

  UIListItemViewEvent<T>& ClickedEvent() { return clickedEvent; }

  virtual bool IsSelected() const { return isSelected; }
  virtual void SetIsSelected(bool selected) { isSelected = selected; }
  // Shows the model.
  virtual void Refresh() = 0;
  virtual void ToggleSelection() { SetIsSelected(!IsSelected()); }

  const T& Model() const { return model; }
  // Unbinds the old model, stores the new one, binds it when it is bindable, and refreshes.
  void SetModel(T m) {
    unbind();
    model = std::move(m);
    if (IBindable* b = detail::bindableOf(model)) {
      bound_ = b;
      boundId_ = b->ChangeEvent.addListener([this] { Refresh(); });
    }
    Refresh();
  }

  void Click() { clickedEvent.raise(*this); }

  void onDestroy() override { unbind(); }

  static void describe(Describe<UIListItemView>& d) {
    d.name("UIListItemView")
        .field("isSelected", &UIListItemView::isSelected)
        .method("Click", &UIListItemView::Click)
        .method("ToggleSelection", &UIListItemView::ToggleSelection)
        .method("Refresh", &UIListItemView::Refresh);
  }

 private:
  void unbind() {
    if (bound_) bound_->ChangeEvent.removeListener(boundId_);
    bound_ = nullptr;
  }

  // The model's event this view listens to; the model outlives it, because the view holds the model.
  IBindable* bound_ = nullptr;
  ListenerId boundId_ = 0;
};

}  // namespace cc
