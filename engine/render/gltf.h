#pragma once
// Models read from glTF 2.0 files (.gltf with its buffers and pictures beside
// it, or .glb): the node tree with each node's placement, every triangle
// primitive as a Mesh with its Material (base colour, base-colour picture,
// unlit), and node animations (translation, rotation, scale; linear or step)
// as animation clips of node tracks. Sparse accessors are applied.
//
// A file is untrusted input: every count, offset and stride is checked before
// a byte is read, so a bad file gives an error and never a read outside its
// buffers; JSON nested deeper than kGltfMaxNesting is refused before it is
// parsed; a buffer or picture named by an absolute path, a scheme or a path
// that climbs out of the file's folder with ".." is refused. Any thread.
//
//   GltfModel m = loadGltf("assets/models/personaggio.glb");
//   if (!m) engine.log().warning(m.error);
//   Node& hero = instantiateGltf(engine, m, "Figura", &agent);  // gltf_instance.h

#include <filesystem>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace cc {

inline constexpr int kGltfMaxNesting = 64;           // arrays and objects inside each other
inline constexpr size_t kGltfMaxElements = 1 << 24;  // elements of one accessor

struct GltfNode {
  std::string name;  // unique among its siblings ("node7" when the file names none)
  int parent = -1;   // index in GltfModel::nodes, -1 for a root; parents come first
  glm::vec3 translation{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  std::vector<size_t> parts;  // indices into meshes and materials drawn at this node
  std::string path;           // "Body/Arm": child names from a root, as animation tracks name it
};

struct GltfModel {
  bool ok = false;
  std::string error;                      // empty when ok
  std::vector<Mesh> meshes;               // one per primitive, named "mesh" or "mesh/2" for later primitives
  std::vector<Material> materials;        // one per mesh, from the primitive's material (white when none)
  std::vector<GltfNode> nodes;            // of the file's default scene (every node when it has none)
  std::vector<AnimationClip> animations;  // named as in the file; tracks name nodes by their path
  explicit operator bool() const { return ok; }
};

GltfModel loadGltf(const std::filesystem::path& file);
// The same from bytes in memory; `folder` is where buffers and pictures named by
// the file are looked for (empty: none may be named), `name` is used in errors.
GltfModel readGltf(std::string_view bytes, bool binary, const std::filesystem::path& folder, const std::string& name);

}  // namespace cc
