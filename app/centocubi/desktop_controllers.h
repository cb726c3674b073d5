#pragma once
// Game controllers on the desktop, through SDL's game-controller API: plugged
// in and out while the game runs, their buttons and sticks turned into the
// engine's input events ("pad a", "pad left x", ...; see input_source.h).

#include <SDL2/SDL.h>

#include <map>
#include <memory>

namespace cc {

class EventQueue;

class SdlControllers {
 public:
  SdlControllers();
  ~SdlControllers();
  SdlControllers(const SdlControllers&) = delete;  // owns the subsystem and the open controllers
  SdlControllers& operator=(const SdlControllers&) = delete;

  // SDL's game-controller subsystem started.
  bool ok() const { return ok_; }
  // Handles a controller event; false when `event` is none.
  bool handle(const SDL_Event& event, EventQueue& input);

 private:
  struct Closer {
    void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
  };
  bool ok_ = false;
  std::map<SDL_JoystickID, std::unique_ptr<SDL_GameController, Closer>> open_;
};

}  // namespace cc
