#include "effects/cube_pooler.h"

#include "effects/spawn_point.h"

namespace cc {

namespace {
// The engine's slot of the pooler made last.
struct CubePoolerSlot {
  Ref<CubePooler> instance;
};
}  // namespace

CubePooler* CubePooler::Instance(Engine& engine) {
  CubePooler* p = engine.service<CubePoolerSlot>().instance.get();
  return p && p->isLive() ? p : nullptr;
}

void CubePooler::describe(Describe<CubePooler>& d) {
  d.name("CubePooler")
      .field("poolSize", &CubePooler::poolSize)
      .field("upForce", &CubePooler::upForce)
      .field("sideForce", &CubePooler::sideForce)
      .field("forceActive", &CubePooler::forceActive)
      .field("force", &CubePooler::force)
      .field("randomPosition", &CubePooler::randomPosition)
      .field("positionSpawn", &CubePooler::positionSpawn)
      .field("cubeDraw", &CubePooler::cubeDraw)
      .field("xMin", &CubePooler::xMin)
      .field("xMax", &CubePooler::xMax)
      .field("yMin", &CubePooler::yMin)
      .field("yMax", &CubePooler::yMax)
      .field("zMin", &CubePooler::zMin)
      .field("zMax", &CubePooler::zMax)
      .field("startpoolSize", &CubePooler::startpoolSize)
      .field("pools", &CubePooler::pools);
}

void CubePooler::onCreate() { engine().service<CubePoolerSlot>().instance = this; }

void CubePooler::onStart() {
  poolDictionary.clear();
  for (const Pool& pool : pools) {
    if (poolDictionary.contains(pool.tag)) {
      // Tags are meant to be unique: the first pool of a tag serves, a later one is left out.
      engine().log().warning("Pool with tag " + pool.tag + " already exists: " + label() + " leaves it out.");
      continue;
    }
    std::deque<Ref<Node>> queue;
    if (Node* templ = pool.templateObject.get()) {
      for (int i = 0; i < pool.size; ++i) {
        Node& copy = engine().copy(*templ, &node());
        copy.setActive(false);
        queue.emplace_back(copy);
      }
    } else if (pool.size > 0) {
      engine().log().error(label() + ": pool " + pool.tag + " has no template; it stays empty.");
    }
    startpoolSize = float(pool.size);
    poolDictionary.emplace(pool.tag, std::move(queue));
  }
}

void CubePooler::onPhysicsStep() {
  nextSpawnPoint(*this, warnedNoArea_);
  SpawnFromPool("Cube", positionSpawn, glm::quat(1, 0, 0, 0));
}

Node* CubePooler::SpawnFromPool(const std::string& tag, glm::vec3 position, glm::quat rotation) {
  auto it = poolDictionary.find(tag);
  if (it == poolDictionary.end()) {
    engine().log().warning("Pool with tag " + tag + " doesn't exist.");
    return nullptr;
  }
  auto& queue = it->second;
  while (!queue.empty() && !queue.front()) queue.pop_front();  // destroyed while waiting
  if (queue.empty()) return nullptr;
  Node& object = *queue.front();
  queue.pop_front();
  ++poolSize;
  object.setActive(true);
  object.setParent(&node());
  object.setWorldPosition(position);
  object.setWorldRotation(rotation);
  return &object;
}

}  // namespace cc
