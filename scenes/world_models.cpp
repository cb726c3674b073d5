#include "scenes/world_models.h"

#include "engine/resources/resources.h"

namespace cc {

WorldModels::WorldModels(Engine& engine) : WorldModels(engine, engine.service<Resources>().assetsDir()) {}

WorldModels::WorldModels(Engine& engine, const std::filesystem::path& assets) {
  const auto folder = assets / "models";
  auto read = [&](const char* name) {
    GltfModel m = loadGltf(folder / name);
    if (!m) engine.log().warning("modello non letto: " + m.error);
    return m;
  };
  character = read("personaggio.glb");
  block = read("blocco.glb");
  trees = read("albero.glb");
  rocks = read("roccia.glb");
  hedge = read("siepe.glb");
  fence = read("staccionata.glb");
}

std::vector<WorldModels::Part> WorldModels::parts(const GltfModel& model, std::string_view node) {
  std::vector<Part> out;
  for (const GltfNode& n : model.nodes)
    if (n.name == node) {
      for (size_t p : n.parts) out.push_back({model.meshes[p], model.materials[p]});
      break;
    }
  return out;
}

WorldModels::Part WorldModels::part(const GltfModel& model, std::string_view node) {
  auto all = parts(model, node);
  return all.empty() ? Part{} : all.front();
}

}  // namespace cc
