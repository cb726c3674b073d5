#pragma once
// Pieces the scene builders share for the pointer and cube effects: the
// pointer pictures, the click flipbook (an arrow dropping onto the clicked
// point, with a ring), the hold marker and a launched cube, each made as a
// hidden template in the scene for the effects to copy. Main thread only; for
// scene builders.

#include "engine/engine.h"
#include "engine/media/media.h"
#include "engine/render/material.h"

namespace cc::build {

struct PointerPictures {
  Picture plain;   // an arrow
  Picture select;  // the arrow with a ring: something is being picked
  Picture attack;  // a cross-hair
  glm::vec2 hotSpot{1, 1};
};
PointerPictures pointerPictures();

// A hidden flipbook of five frames and a ring, under `parent` (null: the roots).
Node& clickFlipbook(Engine& e, Node* parent = nullptr);
// A hidden flat disc that marks the ground.
Node& holdMarker(Engine& e, Node* parent = nullptr);
// A hidden cube of side `size` with a body, drawn in `material`.
Node& launchedCube(Engine& e, const char* name, float size, const Material& material, Node* parent = nullptr);

}  // namespace cc::build
