// Feeds arbitrary bytes to the glTF loader, as a binary file when they start
// as one ("glTF"), else as text. Beyond not crashing and never reading outside its buffers
// (the sanitizers watch that), whatever it accepts must hang together: one
// material per mesh, every index inside its mesh, parents before children,
// node parts inside the meshes, and animation tracks with a value per key.
#include <cstdint>
#include <string>

#include "engine/render/gltf.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const bool binary = bytes.starts_with("glTF");
  // No folder: a file that names an outside buffer or picture is refused, never read.
  const cc::GltfModel m = cc::readGltf(bytes, binary, {}, "fuzz");
  if (!m) {
    if (m.error.empty()) cc::fuzz::fault("refused without a reason", bytes, "model");
    return 0;
  }
  if (m.meshes.size() != m.materials.size()) cc::fuzz::fault("meshes and materials differ in number", bytes, "model");
  for (const cc::Mesh& mesh : m.meshes)
    for (uint32_t i : mesh->indices)
      if (i >= mesh->vertices.size()) cc::fuzz::fault("an index past its vertices", bytes, "model");
  for (size_t i = 0; i < m.nodes.size(); ++i) {
    if (m.nodes[i].parent >= int(i)) cc::fuzz::fault("a child before its parent", bytes, "model");
    for (size_t part : m.nodes[i].parts)
      if (part >= m.meshes.size()) cc::fuzz::fault("a node draws a mesh that is not there", bytes, "model");
  }
  for (const cc::AnimationClip& clip : m.animations)
    for (const cc::TransformTrack& t : clip->tracks)
      if (t.times.size() != t.values.size()) cc::fuzz::fault("a track's keys and values differ", bytes, "model");
  return 0;
}
