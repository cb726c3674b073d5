#include "engine/engine.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <unordered_set>

namespace cc {

namespace {
constexpr double kTimeEpsilon = 1e-9;  // frame steps of 1/60 s must add up to whole waits
// Bounds the catch-up of one frame to 20 steps, which is 0.4 s of scaled time.
constexpr int kMaxPhysicsStepsPerFrame = 20;
}  // namespace

// The demangler returns a malloc'd buffer, hence std::free as the deleter. If it fails, the raw
// name is used. Only a leading cc:: is cut, so one inside template arguments stays.
std::string detail::demangle(const char* name) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> s(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  std::string out = status == 0 && s ? s.get() : name;
  if (out.rfind("cc::", 0) == 0) out.erase(0, 4);
  return out;
}

std::filesystem::path defaultDataDir(std::string_view folderName) {
  const std::string name(folderName);
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / name;
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / name;
  return std::filesystem::current_path() / (name + "-data");
}

// ---- Engine ----------------------------------------------------------------

Engine::Engine(EngineOptions options)
    : dataDir_(options.dataDir.empty() ? defaultDataDir(options.dataFolderName) : options.dataDir),
      assetsDir_(options.assetsDir),
      userAgent_(options.userAgent),
      headless_(options.headless),
      clock_(options.clock ? options.clock : std::make_shared<SystemClock>()),
      random_(options.seed ? *options.seed : std::random_device{}()),
      holdingWork_(options.holdUntilFirstFrame) {
  std::error_code ec;
  std::filesystem::create_directories(dataDir_, ec);
  if (ec) log_.warning("cannot create the data folder " + dataDir_.string() + ": " + ec.message());
  clockStart_ = lastClock_ = clock_->seconds();
}

Engine::~Engine() {
  firstFramePresented();  // held work is still done: it may be what makes the next start right
  // Objects go first (their onDestroy may still use services), then services, newest first.
  while (!roots_.empty()) destroyNow(*roots_.back());
  routines_.clear();
  while (!services_.empty()) services_.pop_back();
}

void Engine::afterFirstFrame(const std::string& who, std::function<void()> work) {
  if (holdingWork_)
    heldWork_.emplace_back(who, std::move(work));
  else
    guard(who, work);
}

void Engine::firstFramePresented() {
  holdingWork_ = false;
  // Work may hold more work meanwhile: it runs at once now.
  auto held = std::move(heldWork_);
  heldWork_.clear();
  for (auto& [who, work] : held) guard(who, work);
}

void Engine::reportError(const Component& c, const char* what) { log_.error(c.label() + ": " + what); }

bool Engine::guard(const std::string& who, const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    log_.error(who + ": " + e.what());
  } catch (...) {
    log_.error(who + ": unknown exception");
  }
  return false;
}

void Engine::frame() {
  double nowClock = clock_->seconds();
  // A clock that steps backwards gives a step of 0, never a negative one.
  double real = std::max(0.0, nowClock - lastClock_);
  lastClock_ = nowClock;
  time_.frame_++;
  time_.realDelta_ = real;
  time_.realNow_ = nowClock - clockStart_;
  // The cap comes before the scale: after a long stall, game time moves by at most kMaxDelta times
  // the scale, while realDelta_ keeps the full length.
  time_.delta_ = std::min(real, Time::kMaxDelta) * time_.scale_;
  time_.now_ += time_.delta_;

  guard("frame start", [this] { frameStarted_.emit(); });
  dispatcher_.runPending([this](const char* what) { log_.error(std::string("main-thread work: ") + what); });
  runStarts();
  runPhysics();
  runList(frameList_, [](Component& c) { c.onFrame(); });
  runDelayedCalls();
  runRoutines(false);
  runList(lateList_, [](Component& c) { c.onLateFrame(); });
  endOfFrame();
}

void Engine::runStarts() {
  // Only those waiting when the phase began: components made now start next frame.
  // Only components that are live wait here; one disabled meanwhile re-enlists when live again.
  size_t n = startList_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = startList_[i];
    if (!c) continue;
    startList_[i] = nullptr;
    // With the slot cleared before onStart, unregisterComponent no longer touches this list for a
    // component that is already being started.
    c->startSlot_ = -1;
    if (c->started_ || !c->live_) continue;
    // Set before the callback, so onStart is called once at most, even if it throws or the
    // component is disabled and enabled again.
    c->started_ = true;
    // Only started components are in the per-frame lists: the loops need not ask.
    const ComponentType& t = *c->type_;
    auto enlist = [c](std::vector<Component*>& list, int& slot) {
      slot = int(list.size());
      list.push_back(c);
    };
    if (t.hasFrame) enlist(frameList_, c->frameSlot_);
    if (t.hasLateFrame) enlist(lateList_, c->lateSlot_);
    if (t.hasPhysicsStep) enlist(physicsList_, c->physicsSlot_);
    guard(*c, [c] { c->onStart(); });
  }
  // Closes the gaps but keeps what the callbacks appended. If two components were waiting and the
  // second one's onStart added C, the list {null, null, C} becomes {C} and C's slot goes from 2 to
  // 0.
  size_t out = 0;
  for (Component* c : startList_)
    if (c) {
      c->startSlot_ = int(out);
      startList_[out++] = c;
    }
  startList_.resize(out);
}

void Engine::runPhysics() {
  // Steps of 0.02 s of scaled time: at time scale 0.5 half as many a real second, at 0 none.
  time_.physicsAccumulator_ += time_.delta_;
  const double step = Time::kPhysicsStep;
  if (time_.scale_ <= 0) return;
  int steps = 0;
  double frameEnd = time_.now_;
  while (time_.physicsAccumulator_ + kTimeEpsilon >= step && steps < kMaxPhysicsStepsPerFrame) {
    time_.physicsAccumulator_ -= step;
    ++steps;
    ++time_.physicsSteps_;
    time_.inPhysics_ = true;
    runList(physicsList_, [](Component& c) { c.onPhysicsStep(); });
    guard("physics step", [this] { physicsStepped_.emit(); });
    runRoutines(true);
    time_.inPhysics_ = false;
  }
  if (steps == kMaxPhysicsStepsPerFrame) time_.physicsAccumulator_ = 0;
  time_.now_ = frameEnd;
}

template <class Fn>
void Engine::runList(std::vector<Component*>& list, Fn fn) {
  // Indexing, not iterators: callbacks may add components (and so grow the list).
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    // Asks the processor to fetch the component eight places ahead, so that it is likely in the
    // cache when its turn comes.
    if (i + 8 < list.size() && list[i + 8]) __builtin_prefetch(list[i + 8]);
    // Null marks a component unregistered since the last compaction. The live check skips one that
    // an earlier callback in this same pass has disabled.
    if (c && c->live_) {
      // The try sits inside the loop, so a component that throws loses only its own call and the
      // ones after it still run.
      try {
        fn(*c);
      } catch (const std::exception& e) {
        reportError(*c, e.what());
      } catch (...) {
        reportError(*c, "unknown exception");
      }
    }
  }
}

void Engine::runDelayedCalls() {
  if (calls_.empty()) return;
  // Due calls stay pending (and cancellable by the ones before them) until each runs.
  std::vector<DelayedCall>& due = dueCalls_;
  // One pass does two jobs: due calls move over to the due list, and calls whose target is gone
  // are dropped. A call set during this frame is not due yet, even with a delay of 0.
  std::erase_if(calls_, [&](DelayedCall& d) {
    if (d.setFrame < time_.frame_ && d.due <= time_.now_ + kTimeEpsilon) {
      due.push_back(std::move(d));
      return true;
    }
    return !d.target;
  });
  for (size_t i = 0; i < due.size(); ++i) {
    DelayedCall d = std::move(due[i]);
    due[i].target.reset();  // running now: no longer pending
    Component* c = d.target.get();
    // A call that falls due while its component is disabled is lost, not postponed.
    if (!c || !c->live_) continue;
    // The method is looked up by name only now, so a misspelt name shows up in the log when the
    // call falls due.
    const MethodInfo* m = c->type_->method(d.method);
    if (!m) {
      log_.error(c->label() + ": no method " + d.method + " for a delayed call");
      continue;
    }
    // The pass over calls_ is finished by now, so a method that leads to changes in calls_
    // disturbs no loop here.
    guard(*c, [&] { m->invoke(*c, {}); });
  }
  due.clear();
}

bool Engine::waitOver(const detail::Wait& w) const {
  using detail::WaitKind;
  switch (w.kind) {
    case WaitKind::None:
      return true;
    case WaitKind::Seconds:
      return w.setFrame < time_.frame_ && time_.now_ + kTimeEpsilon >= w.until;
    case WaitKind::RealSeconds:
      return w.setFrame < time_.frame_ && time_.realNow_ + kTimeEpsilon >= w.until;
    case WaitKind::Frame:
      return w.setFrame < time_.frame_;
    case WaitKind::Physics:
      return false;  // resumed by the physics phase
    case WaitKind::Condition:
      return w.setFrame < time_.frame_ && w.pred();
  }
  return false;
}

void Engine::runRoutines(bool physics) {
  // The count is fixed first: a routine started during this pass has already run its first step in
  // start and is not looked at again until the next pass.
  size_t n = routines_.size();
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    auto s = routines_[i];  // keeps the state alive while it runs
    if (s->finished || s->running) continue;
    auto& w = s->handle.promise().wait;
    bool over = false;
    if (physics) {
      over = w.kind == detail::WaitKind::Physics && w.setPhysicsStep < time_.physicsSteps_;
    } else {
      try {
        over = waitOver(w);
      } catch (const std::exception& e) {
        log_.error(std::string("routine wait: ") + e.what());
        // A condition that throws ends its routine, otherwise the same error would be likely to
        // return every frame.
        finish(*s);
        continue;
      }
    }
    if (over) resume(*s);
  }
  // Finished entries leave the list only after the loop, so the indexes above stay right while
  // routines end.
  std::erase_if(routines_, [](const auto& s) { return s->finished; });
}

RoutineHandle Engine::start(Component* owner, Routine routine) {
  // From here the coroutine frame belongs to the engine, and finish is what destroys it.
  auto h = routine.release();
  if (!h) return {};
  auto s = std::make_shared<detail::RoutineState>();
  s->handle = h;
  s->owner = owner;
  s->engine = this;
  h.promise().state = s.get();
  if (owner && !owner->live_) {
    log_.warning(owner->label() + ": routine not started, the component is not active");
    finish(*s);
    return RoutineHandle(s);
  }
  if (owner) owner->routineCount_++;
  // Listed before the first step, so if that step disables its owner, stopRoutinesOf finds the
  // routine and marks it.
  routines_.push_back(s);
  resume(*s);  // the first step runs at once
  return RoutineHandle(s);
}

void Engine::resume(detail::RoutineState& s) {
  auto& p = s.handle.promise();
  p.wait = {};
  s.running = true;
  s.handle.resume();
  s.running = false;
  if (p.error) {
    auto err = p.error;
    p.error = nullptr;
    try {
      std::rethrow_exception(err);
    } catch (const std::exception& e) {
      if (s.owner)
        reportError(*s.owner, e.what());
      else
        log_.error(std::string("routine: ") + e.what());
    } catch (...) {
      log_.error("routine: unknown exception");
    }
    finish(s);
  } else if (s.handle.done() || s.finished) {
    finish(s);
  }
}

void Engine::finish(detail::RoutineState& s) {
  // A coroutine may be destroyed only while it is suspended.
  if (s.running) {  // stopped from inside its own step: ends when the step returns
    s.finished = true;
    return;
  }
  if (s.owner && s.handle) s.owner->routineCount_--;
  s.finished = true;
  if (s.handle) {
    auto h = s.handle;
    // Cleared before the destroy, because that runs the destructors of the routine's locals, and
    // one that leads back here must not destroy the handle twice.
    s.handle = nullptr;
    h.destroy();
  }
  // A RoutineHandle can keep this state longer than the component lives, so no pointer to the
  // owner may stay.
  s.owner = nullptr;
}

void Engine::stopRoutinesOf(Component& c) {
  if (c.routineCount_ == 0) return;
  for (auto& s : routines_)
    if (s->owner == &c && !s->finished)
      finish(*s);
    else if (s->owner == &c && s->running)
      s->finished = true;
}

void detail::startRoutineOn(Component& c, Routine r) { c.engine().start(&c, std::move(r)); }

void Engine::endOfFrame() {
  if (!destroyComponents_.empty() || !destroyNodes_.empty()) {
    // The queues are taken over first: a destroy requested by one of the callbacks below goes into
    // the member queue and waits for the end of the next frame.
    auto comps = std::move(destroyComponents_);
    auto nodes = std::move(destroyNodes_);
    // A queued object may already have gone with its node or parent, in which case its handle is
    // null and it is skipped.
    for (auto& c : comps)
      if (c) destroyNow(*c);
    for (auto& n : nodes)
      if (n) destroyNow(*n);
  }
  scenes_.endOfFrame();
  // Runs after the scene work, so slots emptied there are closed in the same pass. The start list
  // is not included, since runStarts closes its own gaps.
  if (listsDirty_) {
    listsDirty_ = false;
    // Compacts a list and tells each component its new place in it.
    auto compact = [](std::vector<Component*>& list, int Component::*slot) {
      size_t out = 0;
      for (Component* c : list)
        if (c) {
          c->*slot = int(out);
          list[out++] = c;
        }
      list.resize(out);
    };
    compact(frameList_, &Component::frameSlot_);
    compact(lateList_, &Component::lateSlot_);
    compact(physicsList_, &Component::physicsSlot_);
  }
}

// ---- lifecycle -------------------------------------------------------------

void Engine::unregisterComponent(Component& c) {
  auto drop = [&](std::vector<Component*>& list, int& slot) {
    // Nulled, not erased: erasing would shift the slots of all later components and upset a loop
    // that is walking the list.
    if (slot >= 0) list[size_t(slot)] = nullptr;
    slot = -1;
  };
  drop(frameList_, c.frameSlot_);
  drop(lateList_, c.lateSlot_);
  drop(physicsList_, c.physicsSlot_);
  drop(startList_, c.startSlot_);
  listsDirty_ = true;
  std::erase_if(calls_, [&](const DelayedCall& d) { return d.target.get() == &c; });
  // Calls already taken out of calls_ this frame but not yet run are cancelled as well.
  for (auto& d : dueCalls_)
    if (d.target.get() == &c) d.target.reset();
}

// Brings one component in line with its flags and its node, calling back only when something
// changed. A component whose node has never been active has not had onCreate yet and gets it on
// the first activation.
void Engine::refreshLive(Component& c) {
  // The hold applies only to components not yet created; those already alive still react to
  // changes.
  if (holdLifecycle_ > 0 && !c.created_) return;
  Node& n = *c.node_;
  if (!c.created_) {
    if (!n.activeInHierarchy_ || c.destroyed_ || n.destroyed_) return;  // made during a teardown: never alive
    // Set before the callback, so a refresh caused by onCreate itself does not call it a second
    // time.
    c.created_ = true;
    guard(c, [&] { c.onCreate(); });
  }
  // Worked out after onCreate, which may have disabled the component or its node.
  bool live = c.enabled_ && n.activeInHierarchy_ && !c.destroyed_;
  if (live == c.live_) return;
  // Updated before the callbacks, so a nested refresh that finds the same state returns at once.
  c.live_ = live;
  if (live) {
    // The slot check keeps a component that is disabled and enabled again before its start from
    // waiting twice.
    if (!c.started_ && c.startSlot_ < 0) {
      c.startSlot_ = int(startList_.size());
      startList_.push_back(&c);
    }
    guard(c, [&] { c.onEnable(); });
  } else {
    // Routines end before onDisable, and one started from within onDisable is refused because the
    // component is no longer live.
    stopRoutinesOf(c);
    guard(c, [&] { c.onDisable(); });
  }
}

// A node's own components come to life before those of its children.
void Engine::refreshTree(Node& n) {
  // Snapshots: callbacks may add components or children while we walk.
  std::vector<Component*> comps;
  for (auto& c : n.components_) comps.push_back(c.get());
  for (Component* c : comps) refreshLive(*c);
  std::vector<Node*> kids;
  for (auto& ch : n.children_) kids.push_back(ch.get());
  for (Node* ch : kids) refreshTree(*ch);
}

Node& Engine::createNode(std::string name, Node* parent) {
  auto node = std::make_unique<Node>(*this, std::move(name));
  Node& ref = *node;
  if (parent) {
    ref.parent_ = parent;
    ref.activeInHierarchy_ = parent->activeInHierarchy_;
    ref.destroyed_ = parent->destroyed_;  // under a node being torn down: goes with it
    parent->children_.push_back(std::move(node));
  } else {
    roots_.push_back(std::move(node));
  }
  return ref;
}

std::vector<std::unique_ptr<Node>>& Engine::siblingsOf(Node& n) { return n.parent_ ? n.parent_->children_ : roots_; }

// Until the end of the frame the node stays active and can still be found. The flag keeps repeated
// calls from queueing it again.
void Engine::destroy(Node& node) {
  if (node.destroyQueued_) return;
  node.destroyQueued_ = true;
  destroyNodes_.emplace_back(node);
}

void Engine::destroy(Component& component) {
  if (component.destroyQueued_) return;
  component.destroyQueued_ = true;
  destroyComponents_.emplace_back(component);
}

// Children go before the node's own components. Nothing is freed here, so callbacks still find the
// objects of the subtree in memory.
void Engine::teardown(Node& n) {
  n.destroyed_ = true;
  // By index: the callbacks below may add children or components, which go too.
  for (size_t i = 0; i < n.children_.size(); ++i) teardown(*n.children_[i]);
  for (size_t i = 0; i < n.components_.size(); ++i) {
    Component* c = n.components_[i].get();
    if (c->destroyed_) continue;
    // This flag makes refreshLive work out "not live", so a live component gets onDisable before
    // onDestroy.
    c->destroyed_ = true;
    refreshLive(*c);
    stopRoutinesOf(*c);
    // A component that never had onCreate gets no onDestroy.
    if (c->created_) guard(*c, [&] { c->onDestroy(); });
    // Comes last, so delayed calls set by the callbacks above are removed too.
    unregisterComponent(*c);
  }
}

void Engine::destroyNow(Node& n) {
  teardown(n);
  auto& sibs = siblingsOf(n);
  // Searched after the teardown, since its callbacks may add nodes to this list and invalidate an
  // earlier iterator.
  auto it = std::find_if(sibs.begin(), sibs.end(), [&](auto& p) { return p.get() == &n; });
  if (it != sibs.end()) {
    auto owned = std::move(*it);  // freed after it left the list
    sibs.erase(it);
  }
}

void Engine::destroyNow(Component& c) {
  if (!c.destroyed_) {
    c.destroyed_ = true;
    refreshLive(c);
    stopRoutinesOf(c);
    if (c.created_) guard(c, [&] { c.onDestroy(); });
    unregisterComponent(c);
  }
  auto& list = c.node_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
  if (it != list.end()) {
    auto owned = std::move(*it);
    list.erase(it);
  }
}

Component& Engine::copyComponent(const Component& source, Node& onto) {
  const ComponentType& type = *source.type_;
  if (!type.clone) throw std::logic_error(source.label() + ": this component type cannot be copied");
  void* memory = componentPool_.allocate(type.size);
  Component* made;
  try {
    // The clone is built in place in pool memory. If its constructor throws there is no object to
    // destroy, only the block to give back.
    made = type.clone(source, memory);
  } catch (...) {
    componentPool_.release(memory, type.size);
    throw;
  }
  return onto.attach(ComponentPtr(made, {&componentPool_}), type);
}

// Works in two passes: the first clones nodes and components and records which copy belongs to
// which source, the second redirects handles through that record.
Node& Engine::copy(const Node& source, Node* parent) {
  std::unordered_map<Object*, Object*> map;
  std::vector<std::pair<const Component*, Component*>> comps;
  std::unordered_set<const Node*> copies;
  Node* firstCopy = nullptr;
  holdLifecycle_++;
  std::function<Node&(const Node&, Node*)> clone = [&](const Node& src, Node* under) -> Node& {
    Node& n = createNode(src.name_, under);
    if (copies.empty()) firstCopy = &n;
    copies.insert(&n);
    n.tag = src.tag;
    n.transform = src.transform;
    n.activeSelf_ = src.activeSelf_;
    // createNode took over only the parent's activity, so the node's own switch is added here: a
    // switched-off node under an active parent must read as inactive.
    n.activeInHierarchy_ = src.activeSelf_ && (!under || under->activeInHierarchy_);
    map[const_cast<Node*>(&src)] = &n;
    for (auto& c : src.components_) {
      if (c->destroyed_) continue;
      // Unlike copyComponent, which throws, a subtree copy leaves out just this component and goes
      // on.
      if (!c->type_->clone) {
        log_.error(c->label() + ": this component type cannot be copied");
        continue;
      }
      void* memory = componentPool_.allocate(c->type_->size);
      Component* made;
      try {
        made = c->type_->clone(*c, memory);
      } catch (...) {
        componentPool_.release(memory, c->type_->size);
        throw;
      }
      Component& nc = n.attach(ComponentPtr(made, {&componentPool_}), *c->type_);
      map[c.get()] = &nc;
      comps.emplace_back(c.get(), &nc);
    }
    // A copy placed inside its own source is not copied again.
    for (size_t i = 0; i < src.children_.size(); ++i)
      if (!copies.contains(src.children_[i].get())) clone(*src.children_[i], &n);
    return n;
  };
  Node* copied = nullptr;
  try {
    copied = &clone(source, parent);
  } catch (...) {
    // A copy constructor threw: nothing half-made stays, and the engine goes on creating components.
    holdLifecycle_--;
    // The copies have not had onCreate, so this removal calls none of their callbacks.
    if (firstCopy) destroyNow(*firstCopy);
    throw;
  }
  Node& root = *copied;
  RemapFn remap = [&](Object* o) -> Object* {
    auto it = map.find(o);
    return it == map.end() ? nullptr : it->second;
  };
  // Has to wait until everything is cloned, because a handle may point to an object that comes
  // later in the tree.
  for (auto& [src, dst] : comps)
    for (auto& f : dst->type_->fields)
      if (f.remap) f.remap(*dst, remap);
  holdLifecycle_--;
  // Inside a scene builder the hold is still on, and the copies come to life when buildScene
  // refreshes the roots.
  if (holdLifecycle_ == 0) refreshTree(root);
  return root;
}

// ---- finding ---------------------------------------------------------------

namespace {
Node* findActiveByName(const Node& n, std::string_view name) {
  // An inactive node hides its whole subtree. Otherwise the search goes depth first, a parent
  // before its children.
  if (!n.activeInHierarchy()) return nullptr;
  if (n.name() == name && !n.destroyed()) return const_cast<Node*>(&n);
  for (size_t i = 0; i < n.childCount(); ++i)
    if (Node* f = findActiveByName(n.child(i), name)) return f;
  return nullptr;
}
void collectTag(const Node& n, std::string_view tag, std::vector<Node*>& out, bool firstOnly) {
  if (!n.activeInHierarchy() || n.destroyed()) return;
  if (n.tag == tag) {
    out.push_back(const_cast<Node*>(&n));
    if (firstOnly) return;
  }
  for (size_t i = 0; i < n.childCount(); ++i) {
    collectTag(n.child(i), tag, out, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}
}  // namespace

Node* Engine::find(std::string_view nameOrPath) const {
  if (nameOrPath.empty()) return nullptr;
  if (nameOrPath.find('/') != std::string_view::npos) {
    if (nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
    auto slash = nameOrPath.find('/');
    std::string_view first = nameOrPath.substr(0, slash);
    // Root names need not be unique: if the rest of the path leads nowhere under one match, the
    // next root is tried. For "/World/Player" the root is "World" and the rest "Player".
    for (auto& r : roots_)
      if (r->name() == first && r->activeInHierarchy() && !r->destroyed()) {
        Node* n = slash == std::string_view::npos ? r.get() : r->find(nameOrPath.substr(slash + 1));
        if (n && n->activeInHierarchy()) return n;
      }
    return nullptr;
  }
  for (auto& r : roots_)
    if (Node* f = findActiveByName(*r, nameOrPath)) return f;
  return nullptr;
}

Node* Engine::findWithTag(std::string_view tag) const {
  std::vector<Node*> out;
  for (auto& r : roots_) {
    collectTag(*r, tag, out, true);
    if (!out.empty()) return out.front();
  }
  return nullptr;
}

std::vector<Node*> Engine::findAllWithTag(std::string_view tag) const {
  std::vector<Node*> out;
  for (auto& r : roots_) collectTag(*r, tag, out, false);
  return out;
}

// ---- scenes ----------------------------------------------------------------

void Engine::unloadScene() {
  // Collected first, because destroyNow erases from roots_. Roots marked to be kept stay.
  std::vector<Node*> doomed;
  for (auto& r : roots_)
    if (!r->keep_) doomed.push_back(r.get());
  for (Node* n : doomed) destroyNow(*n);
}

void Engine::buildScene(int index) {
  scenes_.active_ = index;
  holdLifecycle_++;
  // If the builder throws, the error is logged and what it had built so far still comes to life.
  bool ok = guard("scene " + scenes_.name(index), [&] { scenes_.list_[size_t(index)].builder(*this); });
  holdLifecycle_--;
  (void)ok;
  // Every root, not only the new ones: a builder may add to an object kept from the last scene.
  std::vector<Node*> made;
  for (auto& r : roots_) made.push_back(r.get());
  for (Node* n : made) refreshTree(*n);
  // Listeners run after onCreate and onEnable of the new active components, but before their
  // onStart, which waits for the next start phase.
  scenes_.loaded.emit(index);
}

}  // namespace cc
