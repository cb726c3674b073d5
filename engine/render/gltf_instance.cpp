#include "engine/render/gltf_instance.h"

#include "engine/animation/animation.h"
#include "engine/render/mesh_renderer.h"

namespace cc {

Node& instantiateGltf(Engine& engine, const GltfModel& model, std::string name, Node* parent) {
  Node& root = engine.createNode(std::move(name), parent);
  std::vector<Node*> made(model.nodes.size(), nullptr);
  for (size_t i = 0; i < model.nodes.size(); ++i) {
    const GltfNode& n = model.nodes[i];
    Node* above = n.parent >= 0 && size_t(n.parent) < i ? made[size_t(n.parent)] : &root;
    Node& node = engine.createNode(n.name, above);
    node.transform.position = n.translation;
    node.transform.rotation = n.rotation;
    node.transform.scale = n.scale;
    for (size_t k = 0; k < n.parts.size(); ++k) {
      const size_t part = n.parts[k];
      Node& holder = k == 0 ? node : engine.createNode("~" + std::to_string(k + 1), &node);
      holder.add<MeshRenderer>(model.meshes[part], model.materials[part]);
    }
    made[i] = &node;
  }
  // Meshes without nodes: drawn at the root.
  if (model.nodes.empty())
    for (size_t part = 0; part < model.meshes.size(); ++part)
      engine.createNode(model.meshes[part]->name, &root).add<MeshRenderer>(model.meshes[part], model.materials[part]);
  if (!model.animations.empty()) {
    auto& anim = root.add<Animation>();
    for (const AnimationClip& clip : model.animations) anim.addClip(clip);
  }
  return root;
}

}  // namespace cc
