#include "engine/app/display.h"

#include "engine/engine.h"

namespace cc {

void Display::setPointerImage(Picture picture, glm::vec2 hotSpot, PointerMode mode) {
  PointerImage next{std::move(picture), hotSpot, mode};
  if (next == pointer_) return;
  pointer_ = std::move(next);
  ++pointerVersion_;
}

uint64_t Display::renderedFrameCount() const { return engine_.time().frameCount(); }

}  // namespace cc
