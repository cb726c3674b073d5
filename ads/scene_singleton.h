#pragma once
// SceneSingleton<T>: the base of a component type of which one instance
// serves the whole run. The slot that holds the serving instance lives in the
// engine (one registry per engine), never in a process-wide static, so two
// engines in one process each have their own. Main thread only.

#include <typeindex>
#include <unordered_map>

#include "engine/engine.h"

namespace cc {

// The engine's slots of serving instances, one per component type.
class SingletonSlots {
 public:
  Ref<Component>& slot(std::type_index type) { return slots_[type]; }

 private:
  std::unordered_map<std::type_index, Ref<Component>> slots_;
};

template <class T>
class SceneSingleton : public Component {
 public:
  // The serving instance: the registered one; else the first active T in the
  // loaded scenes; else a new object named after the type carrying a new T.
  static T& Instance(Engine& engine) {
    Ref<Component>& slot = engine.service<SingletonSlots>().slot(typeid(T));
    if (!slot) slot = Ref<Component>(engine.findComponent<T>());
    if (!slot) {
      Node& node = engine.createNode(engine.typeOf<T>().name);
      slot = Ref<Component>(&node.add<T>());
    }
    return static_cast<T&>(*slot);
  }

  // True when this component is the one that serves.
  bool serving() const {
    Component* c = engine().template service<SingletonSlots>().slot(typeid(T)).get();
    return c == this;
  }

 protected:
  // The creation step: registers this instance, or, when another one already
  // serves, destroys this component's own object. Subtypes extend it.
  void onCreate() override {
    Ref<Component>& slot = engine().template service<SingletonSlots>().slot(typeid(T));
    if (slot && slot.get() != this) {
      engine().destroy(node());
      return;
    }
    slot = Ref<Component>(this);
  }
};

}  // namespace cc
