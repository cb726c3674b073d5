#include "effects/cube_spawner.h"

#include "effects/spawn_point.h"
#include "engine/physics/rigid_body.h"

namespace cc {

void CubeSpawner::describe(Describe<CubeSpawner>& d) {
  d.name("CubeSpawner")
      .field("cubeTemplate", &CubeSpawner::cubeTemplate)
      .field("cubeInstance", &CubeSpawner::cubeInstance)
      .field("cubeArray", &CubeSpawner::cubeArray)
      .field("numberOfObjects", &CubeSpawner::numberOfObjects)
      .field("upForce", &CubeSpawner::upForce)
      .field("sideForce", &CubeSpawner::sideForce)
      .field("forceActive", &CubeSpawner::forceActive)
      .field("force", &CubeSpawner::force)
      .field("randomPosition", &CubeSpawner::randomPosition)
      .field("positionSpawn", &CubeSpawner::positionSpawn)
      .field("cubeDraw", &CubeSpawner::cubeDraw)
      .field("xMin", &CubeSpawner::xMin)
      .field("xMax", &CubeSpawner::xMax)
      .field("yMin", &CubeSpawner::yMin)
      .field("yMax", &CubeSpawner::yMax)
      .field("zMin", &CubeSpawner::zMin)
      .field("zMax", &CubeSpawner::zMax);
}

void CubeSpawner::onPhysicsStep() {
  while (float(cubeArray.size()) < numberOfObjects) {
    Node* templ = cubeTemplate.get();
    if (!templ) {  // nothing to copy: waiting would loop for ever
      if (!warnedNoTemplate_) engine().log().error(label() + ": no cube template; nothing is spawned.");
      warnedNoTemplate_ = true;
      break;
    }
    nextSpawnPoint(*this, warnedNoArea_);

    Node& cube = engine().copy(*templ, &node());
    cube.setWorldPosition(positionSpawn);
    cube.setWorldRotation(glm::quat(1, 0, 0, 0));
    cube.setActive(true);  // templates wait hidden in the scene
    cubeInstance = cube;
    if (forceActive) {
      Random& r = engine().random();
      const float x = rangeIncluded(r, -sideForce, sideForce);
      const float y = rangeIncluded(r, upForce * 0.5f, upForce);
      const float z = rangeIncluded(r, -sideForce, sideForce);
      force = {x, y, z};
      if (RigidBody* body = cube.get<RigidBody>()) body->setVelocity(force);
    }
    cubeArray.emplace_back(cube);
  }
  // One pass; the index moves on after a removal too.
  for (size_t i = 0; i < cubeArray.size(); ++i)
    if (!cubeArray[i]) cubeArray.erase(cubeArray.begin() + std::ptrdiff_t(i));
}

}  // namespace cc
