#pragma once
// The player's input as the game reads it during a frame: named axes smoothed
// toward their keys (with a sensitivity and a return-to-zero rate each), raw
// axes, named buttons, keys pressed, held and released this frame, the pointer
// and its buttons, and touches with their phases.
//
// Not the UI's pointer routing (the event system does that) and not a device
// layer: events come from an InputSource (input_source.h). The state is
// sampled once at the start of each frame, so every component of a frame sees
// the same input. Main thread only.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/input/input_source.h"
#include "engine/signal.h"

namespace cc {

class Engine;

// A named axis. Key axes move toward the held keys' value (-1, 0 or 1) at
// `sensitivity` units a second and back to 0 at `gravity`; pointer axes are
// the frame's motion times `sensitivity`. An axis with only positive keys
// is a button ("Jump", "Fire1").
struct AxisSettings {
  enum class From { Keys, PointerX, PointerY, Wheel };
  std::string name;
  From from = From::Keys;
  std::vector<std::string> negative, positive;  // key names
  float sensitivity = 3;
  float gravity = 3;
  float dead = 0.001f;  // smaller magnitudes read as 0
  bool snap = true;     // pressing the opposite way jumps through 0 at once
  bool invert = false;
  // A controller stick that drives the axis too ("pad left x"): a key axis
  // follows the stick whenever no key of it is held; a pointer axis adds the
  // stick's tilt times `stickSpeed` pixels a second to the pointer's motion.
  std::string stick;
  float stickDead = 0.2f;  // tilts below this read as 0; the rest is rescaled to 0 … 1
  float stickSpeed = 600;
};

struct Touch {
  int id = 0;
  TouchPhase phase = TouchPhase::Began;
  glm::vec2 position{0.0f};  // screen pixels, origin top-left, y down
  glm::vec2 delta{0.0f};     // motion this frame
};

class Input {
 public:
  // Defines the usual axes: "Horizontal" (left/right, a/d, the left stick),
  // "Vertical" (down/up, s/w, the left stick), "Mouse X", "Mouse Y" (the
  // pointer, the right stick), "Mouse ScrollWheel", and the buttons "Jump"
  // (space, pad a), "Fire1" (left ctrl, mouse 0), "Fire2" (left alt, mouse 1),
  // "Fire3" (left shift, mouse 2), "Submit" (return, pad a), "Cancel" (escape, pad b).
  explicit Input(Engine& engine);
  Input(const Input&) = delete;  // listens to its engine's frames
  Input& operator=(const Input&) = delete;

  // Where events come from: the queue the frontend pushes into, then the source (if any).
  EventQueue& queue() { return queue_; }
  InputSource* source() const { return source_.get(); }
  void setSource(std::unique_ptr<InputSource> source) { source_ = std::move(source); }
  // The scripted source, installed on first use (tests).
  ScriptedInput& script();

  // Axes. An unknown name reads 0 and is logged once.
  float axis(std::string_view name) const;
  float axisRaw(std::string_view name) const;
  void defineAxis(AxisSettings settings);  // replaces an axis of that name (its value restarts at 0)
  AxisSettings* axisSettings(std::string_view name);

  // Named buttons: held, pressed this frame, released this frame.
  bool button(std::string_view name) const;
  bool buttonDown(std::string_view name) const;
  bool buttonUp(std::string_view name) const;

  // Keys by name (input_source.h lists them).
  bool key(std::string_view name) const { return contains(held_, name); }
  bool keyDown(std::string_view name) const { return contains(down_, name); }
  bool keyUp(std::string_view name) const { return contains(up_, name); }
  // Pressed this frame with Shift held at that moment (Shift+Tab moves back).
  bool keyDownShifted(std::string_view name) const { return contains(shiftedDown_, name); }
  bool anyKey() const { return !held_.empty(); }
  // A controller stick or trigger by name (input_source.h); 0 when it never moved.
  float stick(std::string_view name) const;
  bool anyKeyDown() const { return !down_.empty(); }
  // The player's last press or tilt came from a controller (a "pad " key or a
  // stick), not from the keyboard, the mouse or a touch: hints name its buttons.
  bool controllerInUse() const { return controllerInUse_; }

  // What was typed this frame, in order: texts, and keys pressed (a held
  // key's repeats included), for text entry. One of the two is set.
  struct Typed {
    std::string text;
    std::string key;
    bool shift = false;  // key: Shift was held as it went down
  };
  const std::vector<Typed>& typed() const { return typed_; }
  // Hands the frame's typed input to one taker (the focused text field), so a
  // field that Tab or Enter focused in this frame does not read it again.
  std::vector<Typed> takeTyped() { return std::exchange(typed_, {}); }

  // The pointer (mouse) in screen pixels; button 0 is the primary one.
  glm::vec2 pointerPosition() const { return pointer_; }
  glm::vec2 pointerDelta() const { return pointerDelta_; }
  glm::vec2 wheel() const { return wheel_; }
  bool pointerButton(int button) const { return key(buttonKey(button)); }
  bool pointerButtonDown(int button) const { return keyDown(buttonKey(button)); }
  bool pointerButtonUp(int button) const { return keyUp(buttonKey(button)); }

  // Touches on the screen this frame, in the order they began. With
  // multi-touch off only the first finger counts; the others are ignored
  // until they lift.
  const std::vector<Touch>& touches() const { return touches_; }
  size_t touchCount() const { return touches_.size(); }
  bool multiTouch() const { return multiTouch_; }
  void setMultiTouch(bool on);

  // Samples this frame's input (the engine's frame-started signal calls it).
  void update();

 private:
  struct Axis {
    AxisSettings settings;
    float value = 0, raw = 0;
    bool stickDriven = false;  // the last value came from the stick
  };
  using KeySet = std::unordered_set<std::string>;
  static bool contains(const KeySet& s, std::string_view k) { return s.find(std::string(k)) != s.end(); }
  static std::string buttonKey(int button) { return "mouse " + std::to_string(button); }
  const Axis* find(std::string_view name) const;
  void apply(InputEvent& e);
  void applyTouch(const InputEvent& e);
  void updateAxis(Axis& a, float dt);
  float stickOf(const AxisSettings& s) const;  // the stick's tilt past its dead zone

  Engine& engine_;
  EventQueue queue_;
  std::unique_ptr<InputSource> source_;
  std::map<std::string, Axis, std::less<>> axes_;
  mutable std::set<std::string, std::less<>> unknownLogged_;
  KeySet held_, down_, up_, shiftedDown_;
  glm::vec2 pointer_{0.0f}, pointerDelta_{0.0f}, wheel_{0.0f};
  std::map<std::string, float, std::less<>> sticks_;
  std::vector<Touch> touches_;
  std::vector<Typed> typed_;
  std::vector<int> ignoredTouches_;  // fingers beyond the first while multi-touch is off
  std::vector<int> endNextFrame_;    // fingers that began and lifted in one frame
  bool multiTouch_ = true;
  bool controllerInUse_ = false;
  std::vector<InputEvent> events_;   // reused each frame
  std::vector<InputEvent> carried_;  // left for the next frame: a second press of a key came
  bool pressedAgain(const InputEvent& e) const;
  Connection frameHook_;
};

}  // namespace cc
