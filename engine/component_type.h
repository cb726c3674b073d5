#pragma once
// What the engine knows of a component type: its name, its public fields and
// its public methods by name. Each component type describes itself once:
//
//   static void describe(Describe<Lamp>& d) {
//     d.name("Lamp").field("brightness", &Lamp::brightness).method("Toggle", &Lamp::Toggle);
//   }
//
// Fields serve copying (handles into a copied subtree are remapped) and
// generic access (animation samples float fields); methods serve messages,
// delayed calls and button bindings. A method takes at most one argument; a
// method that returns a Routine is started as one.

#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"

namespace cc {

class Component;
class Node;

// Maps an object of a copied subtree to its copy; null when outside the subtree.
using RemapFn = std::function<Object*(Object*)>;

struct FieldInfo {
  std::string name;
  std::type_index type;
  std::function<void*(Component&)> address;
  std::function<void(Component&, const RemapFn&)> remap;  // empty unless the field holds handles
};

struct MethodInfo {
  std::string name;
  bool takesArgument = false;
  // Runs the method; a routine method is started on the component.
  std::function<void(Component&, const std::any&)> invoke;
};

namespace detail {
// One address per type: a constant key to compare types by, cheaper than RTTI.
template <class T>
inline constexpr char typeKey = 0;
}  // namespace detail

struct ComponentType {
  const void* key = nullptr;  // &detail::typeKey<T> of the exact type
  // The type's place among its engine's types, from 0 in the order they were
  // first used: what tables of facts about types are indexed by.
  size_t index = 0;
  // Whether this type is a T, by T's key: asked once per pair, then remembered
  // (a failed dynamic_cast compares type names as text, which lookups pay for).
  mutable std::vector<std::pair<const void*, bool>> isA;
  std::string name;
  std::vector<FieldInfo> fields;
  std::unordered_map<std::string, MethodInfo> methods;
  size_t size = 0;  // sizeof the component type
  // Copy-constructs into `memory` (size bytes); empty when the type is not copyable.
  std::function<Component*(const Component&, void* memory)> clone;
  bool hasPhysicsStep = false, hasFrame = false, hasLateFrame = false;

  const MethodInfo* method(const std::string& n) const {
    auto it = methods.find(n);
    return it == methods.end() ? nullptr : &it->second;
  }
  const FieldInfo* field(const std::string& n) const {
    for (auto& f : fields)
      if (f.name == n) return &f;
    return nullptr;
  }
};

// Thrown when a message's argument does not fit the method.
class BadArgument : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

namespace detail {

std::string demangle(const char* name);
void startRoutineOn(Component& c, Routine r);

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsRefVector : std::false_type {};
template <class T>
struct IsRefVector<std::vector<Ref<T>>> : std::true_type {};

// A value that holds handles of its own (a method binding) remaps them itself.
template <class T>
concept RemapsHandles = requires(T& t, const RemapFn& map) {
  t.remapHandles(map);
};
template <class T>
struct IsVectorOfRemapping : std::false_type {};
template <RemapsHandles T>
struct IsVectorOfRemapping<std::vector<T>> : std::true_type {};

template <class T>
void remapRef(Ref<T>& r, const RemapFn& map) {
  if (T* p = r.get())
    if (Object* q = map(static_cast<Object*>(p))) r = Ref<T>(static_cast<T*>(q));
}

// Converts a message argument to the parameter type: exact type first, then
// the usual numeric conversions (int, float, double, bool) and C strings.
// Returns a value, never a reference: a converted argument is a temporary.
template <class A>
std::decay_t<A> convertArgument(const std::any& a, const std::string& method) {
  using D = std::decay_t<A>;
  if (auto p = std::any_cast<D>(&a)) return *p;
  if constexpr (std::is_arithmetic_v<D>) {
    if (auto p = std::any_cast<int>(&a)) return static_cast<D>(*p);
    if (auto p = std::any_cast<float>(&a)) return static_cast<D>(*p);
    if (auto p = std::any_cast<double>(&a)) return static_cast<D>(*p);
    if (auto p = std::any_cast<bool>(&a)) return static_cast<D>(*p);
  }
  if constexpr (std::is_same_v<D, std::string>) {
    if (auto p = std::any_cast<const char*>(&a)) return std::string(*p);
  }
  throw BadArgument("method " + method + ": argument of type " + demangle(a.type().name()) + " does not fit " +
                    demangle(typeid(D).name()));
}

}  // namespace detail

template <class T>
class Describe {
 public:
  explicit Describe(ComponentType& t) : t_(t) {}

  Describe& name(std::string n) {
    t_.name = std::move(n);
    return *this;
  }

  // Takes in the fields and methods a base component type describes.
  template <class B>
  requires std::is_base_of_v<B, T> Describe& inherit() {
    std::string keep = t_.name;
    Describe<B> base(t_);
    B::describe(base);
    t_.name = keep;
    return *this;
  }

  template <class F>
  Describe& field(std::string n, F T::*member) {
    FieldInfo f{
        n, std::type_index(typeid(F)), [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); }, {}};
    if constexpr (detail::IsRef<F>::value) {
      f.remap = [member](Component& c, const RemapFn& map) { detail::remapRef(static_cast<T&>(c).*member, map); };
    } else if constexpr (detail::IsRefVector<F>::value) {
      f.remap = [member](Component& c, const RemapFn& map) {
        for (auto& r : static_cast<T&>(c).*member) detail::remapRef(r, map);
      };
    } else if constexpr (detail::RemapsHandles<F>) {
      f.remap = [member](Component& c, const RemapFn& map) { (static_cast<T&>(c).*member).remapHandles(map); };
    } else if constexpr (detail::IsVectorOfRemapping<F>::value) {
      f.remap = [member](Component& c, const RemapFn& map) {
        for (auto& x : static_cast<T&>(c).*member) x.remapHandles(map);
      };
    }
    t_.fields.push_back(std::move(f));
    return *this;
  }

  template <class R, class... A>
  Describe& method(std::string n, R (T::*fn)(A...)) {
    static_assert(sizeof...(A) <= 1, "a method reached by name takes at most one argument");
    MethodInfo m{n, sizeof...(A) == 1, {}};
    m.invoke = [fn, n](Component& c, const std::any& arg) {
      T& self = static_cast<T&>(c);
      auto call = [&]() -> R {
        if constexpr (sizeof...(A) == 0) {
          (void)arg;
          return (self.*fn)();
        } else {
          // By value: a method taking `const T&` must not bind a converted temporary that dies here.
          return (self.*fn)(detail::convertArgument<std::decay_t<A>...>(arg, n));
        }
      };
      if constexpr (std::is_same_v<R, Routine>)
        detail::startRoutineOn(c, call());
      else
        (void)call();
    };
    t_.methods[n] = std::move(m);
    return *this;
  }

 private:
  ComponentType& t_;
};

}  // namespace cc
