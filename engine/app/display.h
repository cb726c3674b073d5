#pragma once
// What the game asks of the window it is shown in: how frames wait for the
// screen's vertical blank, the pointer's image, whether the pointer is
// captured (hidden, its motion read however far it goes: the window's edge
// never stops a turn), and how many frames have been
// drawn. The frontend reads these once a frame and applies what changed; a
// headless engine only keeps them (tests read the recorded pointer image).
// One per engine (engine.service<Display>()); main thread only.
//
//   auto& display = engine.service<Display>();
//   display.setVSyncCount(0);                       // do not wait for the blank
//   display.setPointerImage(arrow, {4, 2}, PointerMode::Auto);

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/media/media.h"

namespace cc {

class Engine;

// How the pointer image is drawn: by the system when it can (Auto), or always
// by the game (ForceSoftware).
enum class PointerMode { Auto = 0, ForceSoftware = 1 };

struct PointerImage {
  Picture picture;          // null: the system's own arrow
  glm::vec2 hotSpot{0.0f};  // the pixel of the picture that points, from its top-left
  PointerMode mode = PointerMode::Auto;
  friend bool operator==(const PointerImage&, const PointerImage&) = default;
};

class Display {
 public:
  explicit Display(Engine& engine) : engine_(engine) {}

  // Vertical blanks each frame waits for: 0 does not wait, 1 (the default) waits for every one.
  int vSyncCount() const { return vSyncCount_; }
  void setVSyncCount(int count) { vSyncCount_ = count < 0 ? 0 : count; }

  // The pointer's image. Setting the image it already has changes nothing, so
  // a component may set it every frame.
  const PointerImage& pointerImage() const { return pointer_; }
  void setPointerImage(Picture picture, glm::vec2 hotSpot = {}, PointerMode mode = PointerMode::Auto);
  // Grows each time the image really changes: the frontend applies it when this moved.
  uint64_t pointerImageVersion() const { return pointerVersion_; }

  // Captured: the frontend hides the pointer and keeps it in the window, and
  // its motion comes on without end (relative mouse mode).
  bool pointerCaptured() const { return captured_; }
  void setPointerCaptured(bool captured) { captured_ = captured; }

  // Frames the engine has run so far, each one drawn once: the count starts at
  // 1 in the first frame (the engine's frame count).
  uint64_t renderedFrameCount() const;

 private:
  Engine& engine_;
  int vSyncCount_ = 1;
  PointerImage pointer_;
  uint64_t pointerVersion_ = 0;
  bool captured_ = false;
};

}  // namespace cc
