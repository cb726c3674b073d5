#include "tests/scenes/world_shots.h"

#include <glm/gtc/quaternion.hpp>

#include "effects/sc_tps_controller.h"
#include "effects/vista_mappa.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "scenes/world_land.h"
#include "scenes/world_scene.h"
#include "world/block_world.h"
#include "world/build_list.h"
#include "world/keys.h"
#include "world/level_passage.h"

namespace cc::gallery {

namespace {

// Into the world as a player goes: the menu, then its play button.
bool inWorld(testing::TestGame& g) {
  for (const Screen& s : screens())
    if (s.name == "mondo") return s.reach(g);
  return false;
}

// Puts the character at (x, z) on the ground, facing `yaw` degrees clockwise from -z.
void standAt(testing::TestGame& g, float x, float z, float yaw) {
  Node* agent = g->find(kCharacterName);
  if (!agent) return;
  agent->setWorldPosition({x, land::height(x, z) + 0.05f, z});
  if (auto* walker = agent->get<SC_TPSController>()) walker->rotation.y = yaw;
  agent->setWorldRotation(glm::angleAxis(glm::radians(-yaw), glm::vec3(0, 1, 0)));
}

void hold(testing::TestGame& g, const char* key, double seconds) {
  Input& input = g->service<Input>();
  input.queue().push(InputEvent::keyDown(key));
  g.seconds(seconds);
  input.queue().push(InputEvent::keyUp(key));
}

// On the path by the first row, walking toward the next blocks.
bool walk(testing::TestGame& g) {
  if (!inWorld(g)) return false;
  const glm::vec3 at = blockPosition(2) + glm::vec3(-4.0f, 0, 0.5f);
  standAt(g, at.x, at.z, 90);
  g.frames(3);
  Input& input = g->service<Input>();
  input.queue().push(InputEvent::keyDown("w"));
  g.seconds(0.45);  // mid-stride, the key still held
  return true;
}

// Back from block 1's level, won: the cubes burst from it.
bool burst(testing::TestGame& g) {
  auto& passage = g->service<LevelPassage>();
  passage.block = 1;
  passage.standing = blockPosition(1) + glm::vec3(1.5f, 0, 4.0f);
  passage.yaw = -15;
  passage.outcome = LevelPassage::Outcome::Won;
  if (!inWorld(g)) return false;
  g.seconds(0.25);
  return true;
}

// The map, from above, a few blocks taken.
bool map(testing::TestGame& g) {
  if (!inWorld(g)) return false;
  for (int n : {1, 2, 3}) {
    Node* b = g->find(std::string(kBlocksRoot) + "/" + keys::blockRoot(n));
    if (b) b->setActive(false);
  }
  standAt(g, blockPosition(4).x - 3, blockPosition(4).z, 90);
  hold(g, "m", 0.05);
  g.frames(5);
  return g->findComponent<VistaMappa>() && g->findComponent<VistaMappa>()->mappa();
}

// Beyond the field's fence where the land climbs: the hill behind pulls the camera in.
bool hill(testing::TestGame& g) {
  if (!inWorld(g)) return false;
  standAt(g, -36.0f, -75.0f, 90);
  g.frames(30);
  return true;
}

}  // namespace

const std::vector<Screen>& worldShots() {
  static const std::vector<Screen> all = {
      {"mondo_cammino", walk}, {"mondo_scoppio", burst}, {"mondo_mappa", map}, {"mondo_collina", hill}};
  return all;
}

}  // namespace cc::gallery
