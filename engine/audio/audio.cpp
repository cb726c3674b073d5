#include "engine/audio/audio.h"

#include <algorithm>

#include "engine/audio/null_audio_backend.h"
#include "engine/engine.h"

namespace cc {

Audio::Audio(Engine& engine) : engine_(engine), backend_(std::make_unique<NullAudioBackend>()) {
  frameHook_ = engine.frameStarted().connect([this] { backend_->update(engine_.time().realDelta()); });
}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
  backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
  ++generation_;
}

void Audio::setListenerVolume(float volume) { listenerVolume_ = std::clamp(volume, 0.0f, 1.0f); }

void Audio::setChannelVolume(AudioChannel channel, float volume) {
  channelVolume_[size_t(channel)] = std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace cc
