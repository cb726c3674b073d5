#pragma once
// Opens the desktop's sound device on a thread of its own and hands it to the
// engine's audio once it is open: finding that there is none can take a tenth
// of a second, which the window must not wait for. Until then sounds play into
// nothing; looping sources carry over to the device (see Audio::setBackend).
//
// Not for choosing a device or reopening a lost one.
// Threads: made and destroyed on the main thread; the device reaches the game
// only through the engine's dispatcher, at the start of a frame.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/engine.h"

namespace cc {

class SoundDeviceOpener {
 public:
  // What happened, on the main thread: the seconds the opening took, and the
  // reason there is no sound (empty when the device is open).
  using Outcome = std::function<void(double seconds, const std::string& error)>;

  // Starts opening at once. SDL's video must already be set up (SDL's own
  // start-up is not safe from two threads at a time).
  SoundDeviceOpener(Engine& engine, Outcome outcome = {});
  // Waits for an opening that is done; one still under way is left to finish
  // on its own and its device to the end of the process, so a quitting game
  // never waits for it.
  ~SoundDeviceOpener();
  SoundDeviceOpener(const SoundDeviceOpener&) = delete;  // owns its thread
  SoundDeviceOpener& operator=(const SoundDeviceOpener&) = delete;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace cc
