#pragma once
// A model that can change after a list shows it: it raises ChangeEvent when
// it changes, and the view showing it refreshes. Models held by pointer
// (std::shared_ptr, raw pointer) are bound; models held by value are copies
// the view owns, so nothing else can change them.

#include <memory>
#include <type_traits>

#include "listview/list_event.h"

namespace cc {

class IBindable {
 public:
  virtual ~IBindable() = default;
  ListEvent<> ChangeEvent;
};

namespace detail {
template <class M>
IBindable* bindableOf(const M& model) {
  if constexpr (std::is_pointer_v<M>) {
    using T = std::remove_cv_t<std::remove_pointer_t<M>>;
    if constexpr (std::is_polymorphic_v<T>) return dynamic_cast<IBindable*>(const_cast<T*>(model));
  } else if constexpr (requires { model.get(); }) {
    if constexpr (std::is_pointer_v<decltype(model.get())>) return bindableOf(model.get());
  }
  return nullptr;
}
}  // namespace detail

}  // namespace cc
