#pragma once
// "Cubi": a small playground of the cube effects, reached from the menu's
// extras. A fountain keeps eighty cubes flying in a walled yard (a spawner in
// its box), a pantry hands out one blue cube a step until its pool is used up,
// a big ball follows the primary clicks on the floor, rolls with the arrow
// keys, WASD or the stick, and swallows the fountain's cubes, and a red pad
// swallows the pantry's. The free camera moves with the pointer while the
// secondary button is held; clicks leave an arrow on the floor. Main thread only.

#include "engine/engine.h"

namespace cc {

inline constexpr const char* kCubiSceneName = "Cubi";
inline constexpr const char* kCubiBall = "Sphere";  // the name the fountain's cubes vanish on

void buildCubiScene(Engine& e);

}  // namespace cc
