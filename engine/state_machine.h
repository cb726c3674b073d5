#pragma once
// A small state machine placed on a scene object: named states, transitions
// taken on named events, and actions run on the way (activate or deactivate an
// object, enable or disable a component, send a message, load a scene by name).
// Scenes use it for flows that are content rather than code, such as a block
// of the world that shows its prompt when touched and opens its quiz level.
//
// Events come from Fire() (code, messages, button bindings: the method "Fire"
// with the event's name), from an input button pressed while the machine is in
// a transition's state, and from the machine's own start events. An event fired
// by an action runs after the current transition has finished. An event that no
// transition of the current state takes is ignored.
// Not a general scripting tool: no guards, no timers, no nesting. Main thread only.

#include <any>
#include <deque>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace cc {

struct StateAction {
  enum class Kind { Activate, Deactivate, Enable, Disable, Send, LoadScene };
  Kind kind = Kind::Activate;
  Ref<Node> target;          // Activate, Deactivate, Send
  Ref<Component> component;  // Enable, Disable
  std::string name;          // Send: the method; LoadScene: the scene's name
  std::any argument;         // Send

  static StateAction activate(Node& n) { return {Kind::Activate, n, {}, {}, {}}; }
  static StateAction deactivate(Node& n) { return {Kind::Deactivate, n, {}, {}, {}}; }
  static StateAction enable(Component& c) { return {Kind::Enable, {}, c, {}, {}}; }
  static StateAction disable(Component& c) { return {Kind::Disable, {}, c, {}, {}}; }
  static StateAction send(Node& n, std::string method, std::any argument = {}) {
    return {Kind::Send, n, {}, std::move(method), std::move(argument)};
  }
  static StateAction loadScene(std::string sceneName) { return {Kind::LoadScene, {}, {}, std::move(sceneName), {}}; }

  void remapHandles(const RemapFn& map) {
    detail::remapRef(target, map);
    detail::remapRef(component, map);
  }
};

struct StateTransition {
  std::string from;                  // the state it leaves; empty: any state
  std::string event;                 // the event that takes it
  std::string to;                    // the state it enters
  std::string button;                // when set, pressing this input button in `from` fires `event` too
  std::vector<StateAction> actions;  // run before entering `to`

  void remapHandles(const RemapFn& map) {
    for (auto& a : actions) a.remapHandles(map);
  }
};

struct MachineState {
  std::string name;
  std::vector<StateAction> onEnter;

  void remapHandles(const RemapFn& map) {
    for (auto& a : onEnter) a.remapHandles(map);
  }
};

class StateMachine : public Component {
 public:
  std::vector<MachineState> states;
  std::vector<StateTransition> transitions;
  std::string initialState;
  std::vector<std::string> startEvents;  // fired once the initial state is entered
  std::string state;                     // the current state; empty before the start

  // Builders for scene code; each returns the machine for chaining.
  StateMachine& addState(std::string name, std::vector<StateAction> onEnter = {});
  StateMachine& addTransition(StateTransition t);

  // Takes the transition of the current state for `event`; false when none does
  // (or the machine has not started). Fired from inside an action: queued, true.
  bool Fire(std::string event);
  bool inState(std::string_view name) const { return state == name; }

  void onStart() override;  // enters the initial state, then fires the start events
  void onFrame() override;  // input buttons of the current state's transitions

  static void describe(Describe<StateMachine>& d);

 private:
  void enter(const std::string& name);
  void run(std::vector<StateAction> actions);  // a copy: an action may rebuild the machine
  void act(const StateAction& a);
  const StateTransition* transitionFor(const std::string& event) const;
  bool take(const StateTransition& t);
  void drain();

  bool busy_ = false;
  std::deque<std::string> queued_;
};

}  // namespace cc
