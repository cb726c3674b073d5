#include "effects/scoppio_di_cubi.h"

#include <algorithm>

#include "effects/cube_draw.h"
#include "effects/cube_spawner.h"
#include "engine/animation/animation.h"
#include "engine/physics/collider.h"

namespace cc {

void ScoppioDiCubi::describe(Describe<ScoppioDiCubi>& d) {
  d.name("ScoppioDiCubi")
      .field("Cubi", &ScoppioDiCubi::Cubi)
      .field("Quanti", &ScoppioDiCubi::Quanti)
      .field("Durata", &ScoppioDiCubi::Durata)
      .field("Area", &ScoppioDiCubi::Area)
      .field("Spinta", &ScoppioDiCubi::Spinta)
      .field("Lato", &ScoppioDiCubi::Lato)
      .method("Scoppia", &ScoppioDiCubi::Scoppia);
}

Node* ScoppioDiCubi::Scoppia(glm::vec3 at) {
  if (!Cubi) {
    engine().log().error(label() + ": no cube template; no burst.");
    return nullptr;
  }
  Node& burst = engine().createNode("Scoppio", &node());
  burst.setWorldPosition(at);
  Node& area = engine().createNode("Area", &burst);
  area.transform.position = {0, 0.9f + Area.y / 2, 0};
  area.add<Collider>(Collider::box(Area)).isTrigger = true;
  area.add<CubeDraw>().disableOnStart = true;  // measured now; the box need not stay in the world
  auto& spawner = burst.add<CubeSpawner>();
  spawner.cubeTemplate = Cubi;
  spawner.cubeDraw = area;
  // With less movement wished: a few cubes, thrown gently.
  const bool calm = engine().service<MotionSettings>().reduced;
  spawner.numberOfObjects = float(calm ? std::min(Quanti, 8) : Quanti);
  spawner.upForce = calm ? Spinta * 0.45f : Spinta;
  spawner.sideForce = calm ? Lato * 0.3f : Lato;
  startRoutine(ending(burst));
  return &burst;
}

Routine ScoppioDiCubi::ending(Ref<Node> burst) {
  co_await Seconds{Durata};
  if (Node* b = burst.get()) engine().destroy(*b);
}

}  // namespace cc
