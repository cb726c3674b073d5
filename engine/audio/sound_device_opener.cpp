#include "engine/audio/sound_device_opener.h"

#include <chrono>

#include "engine/audio/audio.h"
#include "engine/audio/sdl_audio_backend.h"

namespace cc {

struct SoundDeviceOpener::Shared {
  std::mutex mutex;
  bool done = false;       // the thread has finished opening
  bool abandoned = false;  // the opener is gone: nobody takes the device any more
  std::unique_ptr<SdlAudioBackend> device;
};

SoundDeviceOpener::SoundDeviceOpener(Engine& engine, Outcome outcome) : shared_(std::make_shared<Shared>()) {
  thread_ =
      std::thread([shared = shared_, poster = engine.dispatcher().poster(), &engine, outcome = std::move(outcome)] {
        const auto start = std::chrono::steady_clock::now();
        std::string error;
        std::unique_ptr<SdlAudioBackend> device = SdlAudioBackend::open(error);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::lock_guard lock(shared->mutex);
        shared->done = true;
        if (shared->abandoned) {
          // The game is ending: closing the device now would race its teardown.
          device.release();
          return;
        }
        shared->device = std::move(device);
        // The engine outlives the opener, and the opener only posts while it lives.
        poster.post([shared, &engine, outcome, seconds, error] {
          std::unique_ptr<SdlAudioBackend> device;
          {
            std::lock_guard lock(shared->mutex);
            device = std::move(shared->device);
          }
          if (device)
            engine.service<Audio>().setBackend(std::move(device));
          else if (!error.empty())
            engine.log().warning("no sound: " + error);
          if (outcome) outcome(seconds, error);
        });
      });
}

SoundDeviceOpener::~SoundDeviceOpener() {
  std::unique_lock lock(shared_->mutex);
  if (!shared_->done) {
    shared_->abandoned = true;
    lock.unlock();
    thread_.detach();
    return;
  }
  // Opened but never handed over: close it here, on the main thread.
  std::unique_ptr<SdlAudioBackend> device = std::move(shared_->device);
  lock.unlock();
  thread_.join();
}

}  // namespace cc
