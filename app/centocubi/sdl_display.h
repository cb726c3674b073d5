#pragma once
// Carries the engine's Display settings to the desktop window once a frame:
// the vertical-sync setting to the GL swap interval, the pointer image to an
// SDL colour cursor (the system's arrow when the image is null), and the
// pointer's capture to SDL's relative mouse mode. Only what
// changed since the last frame is applied. Main thread only.

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>

namespace cc {

class Display;

class SdlDisplay {
 public:
  // Applies the settings; returns whether frames now wait for the blank.
  bool apply(const Display& display);
  bool vsync() const { return vsync_; }

 private:
  struct CursorDeleter {
    void operator()(SDL_Cursor* c) const { SDL_FreeCursor(c); }
  };
  int appliedVSync_ = -1;
  bool vsync_ = false;
  uint64_t appliedPointer_ = 0;
  int appliedCapture_ = -1;
  std::unique_ptr<SDL_Cursor, CursorDeleter> cursor_;
};

}  // namespace cc
