#include "effects/scoppio_di_cubi.h"

#include "effects/cube_draw.h"
#include "effects/cube_spawner.h"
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
  spawner.numberOfObjects = float(Quanti);
  spawner.upForce = Spinta;
  spawner.sideForce = Lato;
  startRoutine(ending(burst));
  return &burst;
}

Routine ScoppioDiCubi::ending(Ref<Node> burst) {
  co_await Seconds{Durata};
  if (Node* b = burst.get()) engine().destroy(*b);
}

}  // namespace cc
