#pragma once
// Puts a model read from glTF (gltf.h) into the scene: a node named `name`
// under `parent` holds the model's node tree with the file's placements, a
// MeshRenderer for each primitive (a node's later primitives on child nodes
// "~2", "~3", ...), and, when the file has animations, an Animation with one
// clip per animation (looping; played by name). Every copy shares the meshes,
// materials and clips. Main thread only.
//
//   Node& hero = instantiateGltf(e, model, "Figura", &agent);
//   hero.get<Animation>()->crossFade("walk", 0.2f);

#include <string>

#include "engine/engine.h"
#include "engine/render/gltf.h"

namespace cc {

Node& instantiateGltf(Engine& engine, const GltfModel& model, std::string name, Node* parent = nullptr);

}  // namespace cc
