#pragma once
// A small lit 3D world for the renderer's tests and benchmarks: a camera, a
// sun, a ground, `blocks` rounded blocks on a grid (one mesh, a few
// materials) and a capsule standing for the character. Main thread only.

#include "engine/engine.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace cc::testing {

struct SampleWorld {
  Node* camera = nullptr;
  Node* sun = nullptr;
  Node* ground = nullptr;
  Node* character = nullptr;
  Mesh block;
  Material groundMaterial, characterMaterial;
  std::vector<Material> blockMaterials;
  std::vector<Node*> blocks;
};

// Blocks stand on a square grid 2 units apart centred on the origin, the
// character in front of them, the camera above and behind looking at them.
SampleWorld addSampleWorld(Engine& engine, int blocks, int materials = 3);

}  // namespace cc::testing
