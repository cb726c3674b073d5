#pragma once
// Components: the behaviour attached to scene objects. A component type
// overrides the callbacks it needs and describes its public fields and methods
// once (see component_type.h). Callbacks, in the order the engine makes them:
//
//   onCreate      once, when its object is first active (after a scene is built)
//   onEnable      each time it becomes enabled and its object active
//   onStart       once, before its first frame call (the frame after it was made)
//   onPhysicsStep every fixed 0.02 s step of scaled time
//   onFrame       every frame
//   (routines and delayed calls resume here)
//   onLateFrame   every frame, after all frame calls
//   onDisable     when it stops being enabled and active
//   onDestroy     once, when it or its object is destroyed (end of frame)
//
// An exception thrown from any of these is caught by the engine, logged as an
// error naming the component and its object, and the game goes on.
// Main thread only.

#include <string>

#include "engine/component_type.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace cc {

class Engine;
class Node;

class Component : public Object {
 public:
  Component() = default;
  // A copy carries the source's field values, never its identity, routines or calls.
  Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
  Component& operator=(const Component&) = delete;  // identity is not assignable
  ~Component() override = default;

  Node& node() const { return *node_; }
  Engine& engine() const;
  const ComponentType& type() const { return *type_; }
  // "Type on 'object'", for log lines.
  std::string label() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled, its object active in the hierarchy, and not destroyed.
  bool isLive() const { return live_; }

  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onStart() {}
  virtual void onPhysicsStep() {}
  virtual void onFrame() {}
  virtual void onLateFrame() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

  // Starts a routine owned by this component; its first step runs now. On a
  // component that is not live the routine is not started (logged) and the
  // handle is done at once.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(const RoutineHandle& handle);
  void stopAllRoutines();

  // One later call of one of this component's own described methods, after
  // `seconds` of scaled time. The call is dropped if the component is not live then.
  void callLater(const std::string& method, double seconds);
  // Cancels the pending calls of `method` (all of them when empty).
  void cancelCalls(const std::string& method = {});
  bool isCallPending(const std::string& method = {}) const;

  template <class T>
  T* get() const;

 private:
  friend class Engine;
  friend class Node;
  Node* node_ = nullptr;
  const ComponentType* type_ = nullptr;
  int frameSlot_ = -1, lateSlot_ = -1, physicsSlot_ = -1, startSlot_ = -1;  // places in the engine's call lists
  int routineCount_ = 0;
  bool enabled_ = true;
  bool live_ = false;
  bool created_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool destroyQueued_ = false;
};

}  // namespace cc
