#pragma once
// The whole frame: the 3D world seen from the main camera, then every live
// UI canvas over it, for the engine's screen size. What a frontend hands its
// renderer each frame. Main thread only.

#include "engine/render/renderer.h"

namespace cc {

class Engine;

FrameDrawList buildFrame(Engine& engine);

}  // namespace cc
