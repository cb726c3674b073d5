#include "effects/arrow_animation.h"

#include <cmath>

#include "engine/app/display.h"

namespace cc {

namespace {
void show(const Ref<Node>& n, bool on) {
  if (Node* p = n.get()) p->setActive(on);
}
}  // namespace

void ArrowAnimation::describe(Describe<ArrowAnimation>& d) {
  d.name("ArrowAnimation")
      .field("frames", &ArrowAnimation::frames)
      .field("circle", &ArrowAnimation::circle)
      .field("pacing", &ArrowAnimation::pacing)
      .field("currentFrame", &ArrowAnimation::currentFrame)
      .field("previousFrame", &ArrowAnimation::previousFrame)
      .field("frameOffset", &ArrowAnimation::frameOffset)
      .field("frameSpeed", &ArrowAnimation::frameSpeed)
      .field("startFrame", &ArrowAnimation::startFrame)
      .field("timeLoop", &ArrowAnimation::timeLoop)
      .field("loop", &ArrowAnimation::loop);
}

void ArrowAnimation::onStart() {
  for (auto& f : frames) show(f, false);
  show(circle, false);
  startFrame = float(engine().service<Display>().renderedFrameCount());
}

void ArrowAnimation::onFrame() {
  const float n = float(engine().service<Display>().renderedFrameCount());
  const float last = float(frames.size());
  pacing = std::trunc((n - startFrame - timeLoop) / frameSpeed - frameOffset);
  if (loop && pacing > last && timeLoop != n) {
    timeLoop = n;
  } else if (pacing > last + 2) {
    engine().destroy(node());
  }
  if (pacing >= 0 && pacing <= last - 1) {
    currentFrame = int(pacing);
    show(frames[size_t(currentFrame)], true);
  }
  if (pacing >= 1 && pacing <= last) {
    previousFrame = int(pacing) - 1;
    show(frames[size_t(previousFrame)], false);
  }
  if (circle) show(circle, currentFrame < 3);
}

}  // namespace cc
