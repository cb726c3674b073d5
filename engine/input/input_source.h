#pragma once
// Where input comes from: events in the order they happened, collected once at
// the start of each frame. The desktop frontend turns window events into
// InputEvents and pushes them into Input::queue() before it runs the frame;
// tests script them with ScriptedInput. Main thread only.

#include <deque>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace cc {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// Keys are named in lower case: "a" … "z", "0" … "9", "space", "return",
// "escape", "tab", "backspace", "left", "right", "up", "down", "left shift",
// "right shift", "left ctrl", "right ctrl", "left alt", "right alt". Pointer
// buttons are keys too: "mouse 0" (primary), "mouse 1" (secondary), "mouse 2".
// So are a game controller's buttons: "pad a", "pad b", "pad x", "pad y",
// "pad back", "pad start", "pad left shoulder", "pad right shoulder", "pad up",
// "pad down", "pad left", "pad right" (the d-pad). Its sticks and triggers are
// named "pad left x", "pad left y", "pad right x", "pad right y" (-1 … 1, y up)
// and "pad left trigger", "pad right trigger" (0 … 1).
struct InputEvent {
  enum class Kind { KeyDown, KeyUp, PointerMove, ButtonDown, ButtonUp, Wheel, Touch, Stick, PadRemoved, Text };
  Kind kind = Kind::KeyDown;
  std::string key;                       // KeyDown, KeyUp; Text: the text typed, UTF-8
  int button = 0;                        // ButtonDown, ButtonUp
  glm::vec2 position{0.0f};              // pointer or touch, screen pixels, origin top-left, y down
  glm::vec2 delta{0.0f};                 // PointerMove: motion in pixels (also in relative mode); Wheel: scroll
  int touchId = 0;                       // Touch
  TouchPhase phase = TouchPhase::Began;  // Touch: Began, Moved, Ended or Canceled
  // KeyDown: Shift was held as the key went down, by the key event's own account (a quick
  // Shift+Tab chord can be down and up again before the frame reads the keys held).
  bool shift = false;

  static InputEvent keyDown(std::string key, bool shift = false) {
    InputEvent e{Kind::KeyDown, std::move(key)};
    e.shift = shift;
    return e;
  }
  static InputEvent keyUp(std::string key) { return {Kind::KeyUp, std::move(key)}; }
  // Text the keyboard typed (after layout, dead keys and input methods), UTF-8.
  static InputEvent text(std::string utf8) { return {Kind::Text, std::move(utf8)}; }
  static InputEvent pointerMove(glm::vec2 position, glm::vec2 delta) {
    return {Kind::PointerMove, {}, 0, position, delta};
  }
  static InputEvent buttonDown(int button, glm::vec2 position) { return {Kind::ButtonDown, {}, button, position}; }
  static InputEvent buttonUp(int button, glm::vec2 position) { return {Kind::ButtonUp, {}, button, position}; }
  static InputEvent wheel(glm::vec2 scroll) { return {Kind::Wheel, {}, 0, {}, scroll}; }
  static InputEvent touch(int id, TouchPhase phase, glm::vec2 position) {
    return {Kind::Touch, {}, 0, position, {}, id, phase};
  }
  // A stick or trigger moved to `value` (delta.x).
  static InputEvent stick(std::string name, float value) { return {Kind::Stick, std::move(name), 0, {}, {value, 0}}; }
  // The controller went away: its buttons are released and its sticks centred.
  static InputEvent padRemoved() { return {Kind::PadRemoved, {}}; }
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Appends the events that happened since the last call.
  virtual void poll(std::vector<InputEvent>& out) = 0;
};

// Events pushed between frames (by the frontend), handed over at the next frame.
class EventQueue : public InputSource {
 public:
  void push(InputEvent e) { events_.push_back(std::move(e)); }
  void poll(std::vector<InputEvent>& out) override;

 private:
  std::vector<InputEvent> events_;
};

// A script of input, frame by frame, for tests:
//
//   script.keyDown("right").wait(30).keyUp("right");  // holds the key for 30 frames
//   script.touch(1, TouchPhase::Began, {10, 10}).wait().touch(1, TouchPhase::Ended, {10, 10});
//
// Events written before the first wait() arrive in the next frame; each
// wait(n) moves the rest n frames later.
class ScriptedInput : public InputSource {
 public:
  ScriptedInput& add(InputEvent e);
  ScriptedInput& wait(int frames = 1);
  ScriptedInput& keyDown(std::string key) { return add(InputEvent::keyDown(std::move(key))); }
  ScriptedInput& keyUp(std::string key) { return add(InputEvent::keyUp(std::move(key))); }
  // A press and a release in the next two frames.
  ScriptedInput& tapKey(std::string key) { return keyDown(key).wait().keyUp(key); }
  // Text typed in the next frame, as a keyboard with a layout delivers it.
  ScriptedInput& typeText(std::string utf8) { return add(InputEvent::text(std::move(utf8))); }
  // Moves the pointer to `position`; the motion is the step from the last scripted position.
  ScriptedInput& movePointer(glm::vec2 position);
  ScriptedInput& buttonDown(int button = 0) { return add(InputEvent::buttonDown(button, pointer_)); }
  ScriptedInput& buttonUp(int button = 0) { return add(InputEvent::buttonUp(button, pointer_)); }
  ScriptedInput& touch(int id, TouchPhase phase, glm::vec2 position) {
    return add(InputEvent::touch(id, phase, position));
  }
  ScriptedInput& stick(std::string name, float value) { return add(InputEvent::stick(std::move(name), value)); }
  // True once every scripted event has been handed over.
  bool finished() const;

  void poll(std::vector<InputEvent>& out) override;

 private:
  std::deque<std::vector<InputEvent>> frames_;  // front: the next frame's events
  size_t cursor_ = 0;                           // the frame being written, from the front
  glm::vec2 pointer_{0.0f};
};

}  // namespace cc
