#pragma once
// Moves the UI selection from the keyboard and from a game controller, the
// same way for both: Tab / Shift+Tab, the arrows, the d-pad and the left
// stick move it; Return, Enter, Space and the controller's A press the
// selected control; Escape and B go one level back; Start pauses. Whatever
// the frontend, it reads the engine's Input once a frame, right after Input
// has sampled it, so scripted keys and pad buttons drive it in tests too.
//
// A KeyShortcut on a control of the top-most screen takes its keys first
// (Escape on a panel's way back, digits on answers).
//
// Not for: what "back" or "pause" mean (the game sets them), or the pointer
// (the event system routes it). Main thread only.

#include <functional>
#include <glm/glm.hpp>

#include "engine/signal.h"

namespace cc {

class Engine;
class EventSystem;
class Node;

class UINavigation {
 public:
  explicit UINavigation(Engine& engine);
  UINavigation(const UINavigation&) = delete;  // listens to its engine's frames
  UINavigation& operator=(const UINavigation&) = delete;

  bool enabled = true;
  std::function<void()> back;   // Escape, pad b; none: nothing happens
  std::function<void()> pause;  // pad start; none: as back
  // A direction held (an arrow, the d-pad, the stick past the threshold) moves
  // once, then again after the delay, then every interval.
  float stickThreshold = 0.5f;
  float repeatDelay = 0.45f, repeatInterval = 0.15f;  // seconds of real time

  // The control that the keyboard starts from on a screen that configured
  // none: the first interactable one of the top-most canvas, in the order of
  // the tree. Null when there is none.
  static Node* firstControl(Engine& engine);

 private:
  void update();
  bool pressShortcut();  // a KeyShortcut of the top-most screen pressed this frame
  void move(glm::ivec2 direction);
  bool hadSelection(EventSystem& es);
  Engine& engine_;
  glm::ivec2 heldDirection_{0};  // of the arrows, the d-pad or the stick, last frame
  double nextRepeat_ = 0;
  Connection frameHook_;
};

}  // namespace cc
