#pragma once
// The pointer and cube effects of the block world, added to a built world
// scene: the ground takes clicks (an arrow drops where it was clicked, a disc
// follows the pointer while the secondary button is held), blocks light up
// under the pointer, the pointer takes aim over them, taking a block bursts
// cubes out of it, and two keys switch to a free map camera ("M") and to
// click-to-move ("C"). Main thread only; call it at the end of the world's builder.

#include "engine/engine.h"

namespace cc {

inline constexpr const char* kWorldGround = "Prato";
inline constexpr const char* kWorldEffects = "EffettiMondo";  // carries the burst and the views
inline constexpr const char* kMapCamera = "VistaDallAlto";

void addWorldEffects(Engine& e);

}  // namespace cc
