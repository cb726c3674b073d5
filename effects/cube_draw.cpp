#include "effects/cube_draw.h"

#include "engine/physics/collider.h"

namespace cc {

void CubeDraw::describe(Describe<CubeDraw>& d) {
  d.name("CubeDraw")
      .field("boundPoint1", &CubeDraw::boundPoint1)
      .field("boundPoint2", &CubeDraw::boundPoint2)
      .field("boundPoint3", &CubeDraw::boundPoint3)
      .field("boundPoint4", &CubeDraw::boundPoint4)
      .field("boundPoint5", &CubeDraw::boundPoint5)
      .field("boundPoint6", &CubeDraw::boundPoint6)
      .field("boundPoint7", &CubeDraw::boundPoint7)
      .field("boundPoint8", &CubeDraw::boundPoint8)
      .field("xMin", &CubeDraw::xMin)
      .field("xMax", &CubeDraw::xMax)
      .field("yMin", &CubeDraw::yMin)
      .field("yMax", &CubeDraw::yMax)
      .field("zMin", &CubeDraw::zMin)
      .field("zMax", &CubeDraw::zMax)
      .field("nodeCubeSize", &CubeDraw::nodeCubeSize)
      .field("nodePlaneSize", &CubeDraw::nodePlaneSize)
      .field("nodeCube", &CubeDraw::nodeCube)
      .field("facePlane", &CubeDraw::facePlane)
      .field("disableOnStart", &CubeDraw::disableOnStart);
}

void CubeDraw::onCreate() { measure(); }

void CubeDraw::onStart() {
  if (disableOnStart) node().setActive(false);
}

bool CubeDraw::measure() {
  const Collider* c = get<Collider>();
  if (!c) return false;
  const Bounds b = c->worldBounds();
  store(b.min, b.max);
  return true;
}

void CubeDraw::store(const glm::vec3& lo, const glm::vec3& hi) {
  const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
  boundPoint1 = {x0, y0, z0};
  boundPoint2 = {x1, y1, z1};
  boundPoint3 = {x0, y0, z1};
  boundPoint4 = {x0, y1, z0};
  boundPoint5 = {x1, y0, z0};
  boundPoint6 = {x0, y1, z1};
  boundPoint7 = {x1, y0, z1};
  boundPoint8 = {x1, y1, z0};
  const glm::vec3 m = (lo + hi) * 0.5f;
  xMin = {x0, m.y, m.z};
  xMax = {x1, m.y, m.z};
  yMin = {m.x, y0, m.z};
  yMax = {m.x, y1, m.z};
  zMin = {m.x, m.y, z1};
  zMax = {m.x, m.y, z0};
  nodeCube = glm::vec3(nodeCubeSize);
}

SpawnBounds SpawnBounds::of(const CubeDraw& a) { return {a.xMin.x, a.xMax.x, a.yMin.y, a.yMax.y, a.zMin.z, a.zMax.z}; }

}  // namespace cc
