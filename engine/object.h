#pragma once
// Objects and handles.
//
// Every scene object (Node) and every component derives from Object. Game code
// holds other objects through Ref<T>: a weak handle that becomes null once the
// object is destroyed, so a stale handle is detected instead of dangling.
// Main thread only.

#include <memory>
#include <stdexcept>
#include <string>

namespace cc {

class Object;

namespace detail {
// The one cell all handles to an object share; the object clears it when it dies.
struct HandleCell {
  Object* object;
};
}  // namespace detail

class Object {
 public:
  Object() : cell_(std::make_shared<detail::HandleCell>(detail::HandleCell{this})) {}
  // A copy is a new object with its own identity: handles to the source stay on the source.
  Object(const Object&) : Object() {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { cell_->object = nullptr; }

  const std::shared_ptr<detail::HandleCell>& handleCell() const { return cell_; }

 private:
  std::shared_ptr<detail::HandleCell> cell_;
};

// Thrown when a null or stale handle is dereferenced.
class NullHandle : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : cell_(object ? static_cast<const Object*>(object)->handleCell() : nullptr) {}
  Ref(T& object) : Ref(&object) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

  // Null when never set or when the object is gone.
  T* get() const { return cell_ && cell_->object ? static_cast<T*>(cell_->object) : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T& operator*() const { return checked(); }
  T* operator->() const { return &checked(); }

  // The object as a more derived type, or null when it is not one.
  template <class U>
  Ref<U> as() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

  void reset() { cell_.reset(); }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  T& checked() const {
    T* p = get();
    if (!p) throw NullHandle(cell_ ? "handle to a destroyed object" : "null handle");
    return *p;
  }
  std::shared_ptr<detail::HandleCell> cell_;
};

}  // namespace cc
