#pragma once
// The game engine: the one header game code includes.
//
// One Engine owns everything of a running game: the scene objects and their
// components, time, the random source, the log, the scenes, the dispatcher and
// every service (stores, input, audio, web, SDKs). There is no global state,
// so two engines can run side by side in one process (tests do).
//
// Frame order: the frame-started signal (input and audio update there);
// queued main-thread work; start of new components; fixed physics steps
// (0.02 s of scaled time each, as many as the frame needs, routines waiting
// for a physics step resume after each); frame calls; delayed calls;
// routines; late frame calls; end of frame (destroys, scene loads).
//
// Threads: everything here is main-thread only, except Dispatcher::post and
// Poster, which worker threads use to hand work to the main thread.

#include <any>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/component_pool.h"
#include "engine/component_type.h"
#include "engine/dispatcher.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/scenes.h"
#include "engine/signal.h"
#include "engine/time.h"

namespace cc {

// What the game tells the engine about itself; the engine names no game of its own.
struct EngineOptions {
  std::filesystem::path dataDir;             // empty: defaultDataDir(dataFolderName)
  std::string dataFolderName = "game-data";  // the data folder's name under the user's data home
  std::filesystem::path assetsDir;           // built-in resources; empty: defaultAssetsDir() (engine/resources)
  std::string userAgent;                     // sent with web downloads; empty: none of the game's own
  std::shared_ptr<Clock> clock;              // null: the system's steady clock
  std::optional<uint64_t> seed;              // null: seeded from the system
  bool headless = true;                      // no window: the frontend says otherwise
  // afterFirstFrame() work waits for firstFramePresented(): the window's frontend says when.
  bool holdUntilFirstFrame = false;
};

// The data folder a game named `folderName` uses when none is given:
// $XDG_DATA_HOME/<folderName>, else ~/.local/share/<folderName>.
std::filesystem::path defaultDataDir(std::string_view folderName);

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;  // owns every object and service of one game
  Engine& operator=(const Engine&) = delete;

  // Runs one frame (see the frame order above).
  void frame();
  // Emitted at the start of every frame, once time has advanced and before any
  // component runs: services that sample the outside world (input) update here.
  Signal<>& frameStarted() { return frameStarted_; }
  // Emitted once every fixed physics step, after the components' onPhysicsStep
  // calls and before the routines waiting for the step resume: the physics
  // world takes its one step here.
  Signal<>& physicsStepped() { return physicsStepped_; }

  // Work that may wait until the first frame is on screen (a first start's
  // writes), so the window shows sooner. Runs at once, unless the engine holds
  // it (EngineOptions::holdUntilFirstFrame): then it runs, in order, in
  // firstFramePresented(), or when the engine goes if no frame ever was.
  // Exceptions are logged under `who`, as a callback's are. Main thread only.
  void afterFirstFrame(const std::string& who, std::function<void()> work);
  // Called by the frontend once the first frame is presented; later calls do nothing.
  void firstFramePresented();

  Log& log() { return log_; }
  Time& time() { return time_; }
  Random& random() { return random_; }
  Scenes& scenes() { return scenes_; }
  Dispatcher& dispatcher() { return dispatcher_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  const std::filesystem::path& assetsDir() const { return assetsDir_; }  // empty: the default
  const std::string& userAgent() const { return userAgent_; }
  bool headless() const { return headless_; }

  // Objects. A new node is active and sits at the roots (or under parent).
  Node& createNode(std::string name, Node* parent = nullptr);
  // Deep copy of a subtree: components copied by value, handles that point
  // inside the subtree remapped to the copies. Placed under parent (null: roots).
  Node& copy(const Node& source, Node* parent = nullptr);
  // A copy of one component (its field values) added to `onto`; it is created
  // and enabled like any added component. Throws std::logic_error when the
  // component's type cannot be copied.
  Component& copyComponent(const Component& source, Node& onto);
  // Destroyed at the end of the frame; handles are null from then on.
  void destroy(Node& node);
  void destroy(Component& component);
  const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }

  // Finding active objects. A name with '/' is a path from a root object.
  Node* find(std::string_view nameOrPath) const;
  Node* findWithTag(std::string_view tag) const;
  std::vector<Node*> findAllWithTag(std::string_view tag) const;
  template <class T>
  T* findComponent() const;
  template <class T>
  std::vector<T*> findComponents() const;

  // Routines not owned by a component (they stop only when done or stopped).
  RoutineHandle startRoutine(Routine routine) { return start(nullptr, std::move(routine)); }

  // Engine-scoped services and shared state, one per type, made on first use
  // with T::createDefault(Engine&), T(Engine&) or T(), unless provided before.
  template <class T>
  T& service();
  template <class T>
  T* findService() const;
  template <class T>
  T& provide(std::unique_ptr<T> s);

  // The description of a component type (described once per engine).
  template <class T>
  const ComponentType& typeOf();

  // Runs fn, catching and logging what it throws as "<who>: <what>". Returns false on a throw.
  bool guard(const std::string& who, const std::function<void()>& fn);
  template <class F>
  bool guard(Component& c, F&& fn) noexcept;

  // Asks the frontend to stop after this frame.
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  friend class Component;
  friend class Node;
  friend class Scenes;
  friend void detail::startRoutineOn(Component&, Routine);
  friend struct detail::RoutinePromise;

  struct DelayedCall {
    Ref<Component> target;
    std::string method;
    double due;
    uint64_t setFrame;
  };
  struct ServiceSlot {
    std::type_index type;
    std::shared_ptr<void> object;
    const std::type_info* info;  // the first look: one description per type in a program, met by its address
  };

  void refreshLive(Component& c);
  void refreshTree(Node& n);
  void unregisterComponent(Component& c);
  RoutineHandle start(Component* owner, Routine routine);
  void resume(detail::RoutineState& s);
  void finish(detail::RoutineState& s);
  void stopRoutinesOf(Component& c);
  bool waitOver(const detail::Wait& w) const;
  void runStarts();
  void runPhysics();
  template <class Fn>
  void runList(std::vector<Component*>& list, Fn fn);
  void runDelayedCalls();
  void runRoutines(bool physics);
  void endOfFrame();
  void destroyNow(Node& n);
  void destroyNow(Component& c);
  void teardown(Node& n);
  void unloadScene();
  void buildScene(int index);
  std::vector<std::unique_ptr<Node>>& siblingsOf(Node& n);
  void reportError(const Component& c, const char* what);

  std::filesystem::path dataDir_;
  std::filesystem::path assetsDir_;
  std::string userAgent_;
  bool headless_;
  detail::ComponentPool componentPool_;  // before every object: outlives them all
  std::shared_ptr<Clock> clock_;
  double clockStart_ = 0, lastClock_ = 0;
  Log log_;
  Time time_;
  Random random_;
  Dispatcher dispatcher_;
  Scenes scenes_{*this};
  Signal<> frameStarted_;
  Signal<> physicsStepped_;

  std::vector<std::unique_ptr<Node>> roots_;
  std::vector<Component*> frameList_, lateList_, physicsList_, startList_;
  std::vector<std::shared_ptr<detail::RoutineState>> routines_;
  std::vector<DelayedCall> calls_;
  std::vector<DelayedCall> dueCalls_;  // taken from calls_ this frame, not yet run (target reset once run)
  std::vector<Ref<Node>> destroyNodes_;
  std::vector<Ref<Component>> destroyComponents_;
  std::unordered_map<std::type_index, std::unique_ptr<ComponentType>> types_;
  std::vector<ServiceSlot> services_;  // in order of creation; destroyed in reverse
  int holdLifecycle_ = 0;              // while > 0 (building, copying) components wait to be created
  bool quitRequested_ = false;
  bool listsDirty_ = false;
  bool holdingWork_ = false;
  std::vector<std::pair<std::string, std::function<void()>>> heldWork_;  // until the first frame is presented
};

// ---- templates -------------------------------------------------------------

namespace detail {
// c as a T, or null: by the type's key and its remembered answers, RTTI only the first time.
template <class T>
T* componentAs(Component* c) {
  if constexpr (std::is_base_of_v<Component, T>) {
    const ComponentType& t = c->type();
    const void* k = &typeKey<T>;
    if (t.key == k) return static_cast<T*>(c);
    for (auto& [key, yes] : t.isA)
      if (key == k) return yes ? static_cast<T*>(c) : nullptr;
    bool yes = dynamic_cast<T*>(c) != nullptr;
    t.isA.emplace_back(k, yes);
    return yes ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);  // an interface beside Component: a cross-cast
  }
}
}  // namespace detail

template <class T>
T* Component::get() const {
  return node_->get<T>();
}

template <class T, class... A>
T& Node::add(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "only components attach to nodes");
  static_assert(alignof(T) <= detail::ComponentPool::kGranule, "component types align to at most 16 bytes");
  const ComponentType& type = engine_->typeOf<T>();
  auto& pool = engine_->componentPool_;
  void* memory = pool.allocate(sizeof(T));
  T* c;
  try {
    c = new (memory) T(std::forward<A>(args)...);
  } catch (...) {
    pool.release(memory, sizeof(T));
    throw;
  }
  return static_cast<T&>(attach(ComponentPtr(c, {&pool}), type));
}

template <class T>
T* Node::get() const {
  for (auto& c : components_)
    if (!c->destroyed_)
      if (auto p = detail::componentAs<T>(c.get())) return p;
  return nullptr;
}

template <class T>
void Node::collect(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (auto& c : components_)
    if (!c->destroyed_)
      if (auto p = detail::componentAs<T>(c.get())) {
        out.push_back(p);
        if (firstOnly) return;
      }
  for (auto& ch : children_) {
    ch->collect(out, includeInactive, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

template <class T>
T* Node::getInChildren(bool includeInactive) const {
  std::vector<T*> out;
  collect(out, includeInactive, true);
  return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> Node::getAll(bool includeInactive) const {
  std::vector<T*> out;
  collect(out, includeInactive, false);
  return out;
}

template <class T>
T* Engine::findComponent() const {
  for (auto& r : roots_)
    if (T* p = r->getInChildren<T>(false)) return p;
  return nullptr;
}

template <class T>
std::vector<T*> Engine::findComponents() const {
  std::vector<T*> out;
  for (auto& r : roots_) r->collect(out, false, false);
  return out;
}

namespace detail {
template <class T>
concept HasDescribe = requires(Describe<T>& d) {
  T::describe(d);
};
template <class T>
concept HasCreateDefault = requires(Engine& e) {
  { T::createDefault(e) } -> std::convertible_to<std::unique_ptr<T>>;
};
}  // namespace detail

template <class T>
const ComponentType& Engine::typeOf() {
  auto it = types_.find(typeid(T));
  if (it != types_.end()) return *it->second;
  auto t = std::make_unique<ComponentType>();
  t->key = &detail::typeKey<T>;
  t->index = types_.size();
  t->name = detail::demangle(typeid(T).name());
  Describe<T> d(*t);
  if constexpr (detail::HasDescribe<T>) T::describe(d);
  t->size = sizeof(T);
  if constexpr (std::is_copy_constructible_v<T>)
    t->clone = [](const Component& c, void* memory) -> Component* { return new (memory) T(static_cast<const T&>(c)); };
  // A callback counts as overridden when T (or a base below Component) declares it.
  t->hasPhysicsStep = !std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>;
  t->hasFrame = !std::is_same_v<decltype(&T::onFrame), void (Component::*)()>;
  t->hasLateFrame = !std::is_same_v<decltype(&T::onLateFrame), void (Component::*)()>;
  auto& ref = *t;
  types_.emplace(typeid(T), std::move(t));
  return ref;
}

template <class T>
T* Engine::findService() const {
  // Frames look services up often: by address first, which skips comparing
  // type names; by type after, for a description met twice across libraries.
  const std::type_info& want = typeid(T);
  for (auto& s : services_)
    if (s.info == &want) return static_cast<T*>(s.object.get());
  for (auto& s : services_)
    if (s.type == want) return static_cast<T*>(s.object.get());
  return nullptr;
}

template <class T>
T& Engine::provide(std::unique_ptr<T> s) {
  T& ref = *s;
  std::shared_ptr<void> p(std::move(s));
  for (auto& slot : services_)
    if (slot.type == typeid(T)) {
      slot.object = std::move(p);
      return ref;
    }
  services_.push_back({typeid(T), std::move(p), &typeid(T)});
  return ref;
}

template <class T>
T& Engine::service() {
  if (T* p = findService<T>()) return *p;
  if constexpr (detail::HasCreateDefault<T>)
    return provide<T>(T::createDefault(*this));
  else if constexpr (std::is_constructible_v<T, Engine&>)
    return provide<T>(std::make_unique<T>(*this));
  else
    return provide<T>(std::make_unique<T>());
}

template <class F>
bool Engine::guard(Component& c, F&& fn) noexcept {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    reportError(c, e.what());
  } catch (...) {
    reportError(c, "unknown exception");
  }
  return false;
}

}  // namespace cc
