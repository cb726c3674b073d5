#include "engine/testing/sample_world.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"

namespace cc::testing {

SampleWorld addSampleWorld(Engine& e, int blocks, int materials) {
  SampleWorld w;
  int side = std::max(1, int(std::ceil(std::sqrt(float(std::max(1, blocks))))));
  float half = float(side - 1);  // the grid's half width: 2 units a block

  w.camera = &e.createNode("Camera");
  glm::vec3 eye{half * 0.6f + 3.0f, half * 0.9f + 5.0f, half + 9.0f};
  w.camera->transform.position = eye;
  w.camera->transform.rotation = glm::quatLookAt(glm::normalize(glm::vec3(0, 0, 1) - eye), {0, 1, 0});
  w.camera->add<Camera>();

  w.sun = &e.createNode("Sun");
  w.sun->transform.rotation = glm::quatLookAt(glm::normalize(glm::vec3(-0.5f, -1.0f, -0.35f)), {0, 1, 0});
  w.sun->add<DirectionalLight>();

  w.groundMaterial = makeMaterial({0.45f, 0.62f, 0.38f, 1});
  w.groundMaterial->specular = 0.05f;
  w.ground = &e.createNode("Ground");
  w.ground->add<MeshRenderer>(meshes::plane({half * 2 + 16, half * 2 + 16}), w.groundMaterial);

  const Color palette[] = {{0.85f, 0.32f, 0.25f, 1},
                           {0.95f, 0.78f, 0.30f, 1},
                           {0.30f, 0.52f, 0.85f, 1},
                           {0.72f, 0.45f, 0.80f, 1},
                           {0.95f, 0.95f, 0.92f, 1}};
  for (int i = 0; i < std::max(1, materials); ++i) w.blockMaterials.push_back(makeMaterial(palette[i % 5]));
  w.block = meshes::roundedBox({1.4f, 1.4f, 1.4f}, 0.18f);
  for (int i = 0; i < blocks; ++i) {
    Node& b = e.createNode("Block " + std::to_string(i + 1));
    b.transform.position = {float(i % side) * 2 - half, 0.7f, float(i / side) * 2 - half};
    b.add<MeshRenderer>(w.block, w.blockMaterials[size_t(i) % w.blockMaterials.size()]);
    w.blocks.push_back(&b);
  }

  w.characterMaterial = makeMaterial({0.95f, 0.55f, 0.20f, 1});
  w.character = &e.createNode("Character");
  w.character->transform.position = {0, 0.9f, half + 3.0f};
  w.character->add<MeshRenderer>(meshes::capsule(0.4f, 1.8f), w.characterMaterial);
  return w;
}

}  // namespace cc::testing
