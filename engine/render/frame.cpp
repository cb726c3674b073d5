#include "engine/render/frame.h"

#include "engine/engine.h"
#include "engine/render/world_draw_list.h"
#include "engine/ui/ui.h"

namespace cc {

FrameDrawList buildFrame(Engine& engine) {
  FrameDrawList frame = engine.service<UIScreen>().buildDrawList(engine);
  frame.world = buildWorldDrawList(engine, frame.width, frame.height);
  return frame;
}

}  // namespace cc
