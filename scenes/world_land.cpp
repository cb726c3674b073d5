#include "scenes/world_land.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "scenes/style.h"
#include "scenes/world_scene.h"

namespace cc::land {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kRows = 10, kPerRow = 10;

float smooth(float a, float b, float x) {
  const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// A repeatable noise of about one feature per `cell` metres, 0 to 1.
float hash(int x, int z) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(z) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}
float noise(float x, float z, float cell) {
  x /= cell;
  z /= cell;
  const int ix = int(std::floor(x)), iz = int(std::floor(z));
  const float fx = x - float(ix), fz = z - float(iz);
  const float sx = fx * fx * (3 - 2 * fx), sz = fz * fz * (3 - 2 * fz);
  const float a = hash(ix, iz), b = hash(ix + 1, iz), c = hash(ix, iz + 1), d = hash(ix + 1, iz + 1);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sz;
}

// Every triangle turned to face along its vertices' normals.
void orient(std::vector<uint32_t>& idx, const std::vector<glm::vec3>& p, const std::vector<glm::vec3>& n) {
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    const glm::vec3 face = glm::cross(p[idx[i + 1]] - p[idx[i]], p[idx[i + 2]] - p[idx[i]]);
    if (glm::dot(face, n[idx[i]] + n[idx[i + 1]] + n[idx[i + 2]]) < 0) std::swap(idx[i + 1], idx[i + 2]);
  }
}

Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

std::shared_ptr<PictureData> picture(const char* name, int w, int h) {
  auto p = std::make_shared<PictureData>();
  p->name = name;
  p->width = w;
  p->height = h;
  p->rgba.assign(size_t(w) * size_t(h) * 4, 255);
  return p;
}

void put(PictureData& p, int x, int y, Color c) {
  uint8_t* px = &p.rgba[(size_t(y) * size_t(p.width) + size_t(x)) * 4];
  px[0] = uint8_t(std::clamp(c.r, 0.0f, 1.0f) * 255);
  px[1] = uint8_t(std::clamp(c.g, 0.0f, 1.0f) * 255);
  px[2] = uint8_t(std::clamp(c.b, 0.0f, 1.0f) * 255);
  px[3] = 255;
}

}  // namespace

const std::vector<glm::vec3>& pathPoints() {
  static const std::vector<glm::vec3> points = [] {
    std::vector<glm::vec3> out;
    // From the start to block 1.
    const glm::vec3 first = blockPosition(1);
    for (float z = 0; z > first.z; z -= 1.0f) out.push_back({0, 0, z});
    for (int row = 0; row < kRows; ++row) {
      const glm::vec3 a = blockPosition(row * kPerRow + 1), b = blockPosition(row * kPerRow + kPerRow);
      const float length = std::abs(b.x - a.x), dir = b.x > a.x ? 1.0f : -1.0f;
      const float step = length / float(kPerRow - 1);
      // Along the row it swings gently to each side between blocks and meets every block.
      for (float s = 0; s <= length; s += 1.0f)
        out.push_back({a.x + dir * s, 0, a.z + 1.3f * std::sin(kPi * s / step)});
      if (row + 1 == kRows) break;
      // Round the end of the row to the next one, a half circle.
      const glm::vec3 next = blockPosition((row + 1) * kPerRow + 1);
      const float r = (a.z - next.z) / 2;
      const glm::vec3 centre{b.x, 0, a.z - r};
      for (int k = 1; k < 18; ++k) {
        const float t = kPi * float(k) / 18;
        out.push_back({centre.x + dir * std::sin(t) * (r + 1.5f), 0, centre.z + std::cos(t) * r});
      }
    }
    return out;
  }();
  return points;
}

float distanceToPath(float x, float z) {
  float best = 1e9f;
  const glm::vec2 q{x, z};
  const auto& p = pathPoints();
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    const glm::vec2 a{p[i].x, p[i].z}, b{p[i + 1].x, p[i + 1].z};
    const glm::vec2 ab = b - a;
    const float t = std::clamp(glm::dot(q - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    best = std::min(best, glm::length(q - (a + ab * t)));
  }
  return best;
}

Area field() {
  const glm::vec3 last = blockPosition(kRows * kPerRow - kPerRow + 1);
  return {-12.0f, blockPosition(kPerRow).x + 12.0f, last.z - 12.0f, 8.0f};
}

Area whole() { return {-170, 240, -300, 170}; }

float height(float x, float z) {
  const Area f = field();
  // Outside the field the ground climbs into high hills: the world's edge.
  const float ox = std::max({f.minX - x, x - f.maxX, 0.0f}), oz = std::max({f.minZ - z, z - f.maxZ, 0.0f});
  const float out = std::sqrt(ox * ox + oz * oz);
  float h = std::min(out * out * 0.012f, 34.0f) * (0.7f + 0.6f * noise(x, z, 40));
  // Inside, gentle mounds where the path is not.
  const float away = smooth(4.0f, 13.0f, out > 0 ? 99.0f : distanceToPath(x, z));
  h += away * (0.3f + 1.9f * noise(x + 100, z, 17));
  return h;
}

Mesh groundMesh() {
  const Area a = whole();
  const float cell = 2.5f;
  const int nx = int((a.maxX - a.minX) / cell) + 1, nz = int((a.maxZ - a.minZ) / cell) + 1;
  std::vector<glm::vec3> p, n;
  std::vector<glm::vec2> uv;
  std::vector<float> h(size_t(nx) * size_t(nz));
  for (int j = 0; j < nz; ++j)
    for (int i = 0; i < nx; ++i)
      h[size_t(j) * size_t(nx) + size_t(i)] = height(a.minX + float(i) * cell, a.minZ + float(j) * cell);
  auto at = [&](int i, int j) {
    return h[size_t(std::clamp(j, 0, nz - 1)) * size_t(nx) + size_t(std::clamp(i, 0, nx - 1))];
  };
  for (int j = 0; j < nz; ++j)
    for (int i = 0; i < nx; ++i) {
      const float x = a.minX + float(i) * cell, z = a.minZ + float(j) * cell;
      p.push_back({x, at(i, j), z});
      n.push_back(glm::normalize(glm::vec3(at(i - 1, j) - at(i + 1, j), 2 * cell, at(i, j - 1) - at(i, j + 1))));
      uv.push_back({(x - a.minX) / (a.maxX - a.minX), (z - a.minZ) / (a.maxZ - a.minZ)});
    }
  std::vector<uint32_t> idx;
  for (int j = 0; j + 1 < nz; ++j)
    for (int i = 0; i + 1 < nx; ++i) {
      const uint32_t k = uint32_t(j * nx + i), right = k + 1, down = k + uint32_t(nx), both = down + 1;
      idx.insert(idx.end(), {k, down, right, right, down, both});
    }
  orient(idx, p, n);
  return meshes::fromTriangles("Prato", std::move(p), std::move(idx), std::move(n), std::move(uv));
}

Picture groundPicture() {
  const Area a = whole();
  const int side = 1024;
  auto pic = picture("Prato", side, side);
  const float sx = (a.maxX - a.minX) / float(side), sz = (a.maxZ - a.minZ) / float(side);
  const Color grass = style::kWorldGrass, deep = style::kWorldGrassDeep, path = style::kWorldPath;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const float wx = a.minX + (float(x) + 0.5f) * sx, wz = a.minZ + (float(y) + 0.5f) * sz;
      const float patch = smooth(0.35f, 0.75f, noise(wx, wz, 9) * 0.7f + noise(wx, wz, 2.5f) * 0.3f);
      put(*pic, x, y, mix(grass, deep, patch * 0.8f));
    }
  // The path, stamped along its points: a soft-edged band 3 m wide.
  const float half = 1.6f, soft = 0.5f;
  const auto& points = pathPoints();
  for (size_t i = 0; i + 1 < points.size(); ++i)
    for (float t = 0; t < 1.0f; t += 0.25f) {
      const glm::vec3 c = points[i] + (points[i + 1] - points[i]) * t;
      const int cx = int((c.x - a.minX) / sx), cy = int((c.z - a.minZ) / sz);
      const int r = int((half + soft) / sx) + 1;
      for (int y = std::max(0, cy - r); y <= std::min(side - 1, cy + r); ++y)
        for (int x = std::max(0, cx - r); x <= std::min(side - 1, cx + r); ++x) {
          const float wx = a.minX + (float(x) + 0.5f) * sx, wz = a.minZ + (float(y) + 0.5f) * sz;
          const float d = glm::length(glm::vec2(wx - c.x, wz - c.z));
          const float cover = 1 - smooth(half - soft, half + soft, d);
          if (cover <= 0) continue;
          uint8_t* px = &pic->rgba[(size_t(y) * side + size_t(x)) * 4];
          const Color under{float(px[0]) / 255, float(px[1]) / 255, float(px[2]) / 255, 1};
          const float grain = 0.92f + 0.08f * noise(wx, wz, 0.7f);
          const Color on{path.r * grain, path.g * grain, path.b * grain, 1};
          // Stamps overlap: keep whichever covers more.
          const float was = (under.r - grass.r) / std::max(path.r - grass.r, 0.01f);
          if (cover < was) continue;
          put(*pic, x, y, mix(under, on, cover));
        }
    }
  return pic;
}

Mesh skyDome(float radius) {
  std::vector<glm::vec3> p, n;
  std::vector<glm::vec2> uv;
  std::vector<uint32_t> idx;
  const int rings = 16, segments = 32;
  for (int r = 0; r <= rings; ++r) {
    // From the zenith to a little below the horizon.
    const float v = float(r) / float(rings), elevation = kPi / 2 - v * (kPi / 2 + 0.25f);
    for (int s = 0; s <= segments; ++s) {
      const float u = 2 * kPi * float(s) / float(segments);
      const glm::vec3 d{std::cos(elevation) * std::cos(u), std::sin(elevation), std::cos(elevation) * std::sin(u)};
      p.push_back(d * radius);
      n.push_back(-d);  // seen from inside
      uv.push_back({float(s) / float(segments), v});
    }
  }
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const uint32_t a = uint32_t(r * (segments + 1) + s), b = a + uint32_t(segments + 1);
      idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  orient(idx, p, n);
  return meshes::fromTriangles("Cielo", std::move(p), std::move(idx), std::move(n), std::move(uv));
}

Picture skyPicture() {
  const int h = 128;
  auto pic = picture("Cielo", 4, h);
  for (int y = 0; y < h; ++y) {
    const float v = float(y) / float(h - 1);
    // The zenith's blue, paling to the horizon's haze two thirds of the way down.
    const float t = std::pow(std::clamp(v / 0.85f, 0.0f, 1.0f), 1.6f);
    for (int x = 0; x < 4; ++x) put(*pic, x, y, mix(style::kWorldSkyTop, style::kWorldSkyHorizon, t));
  }
  return pic;
}

Mesh farHills(float radius) {
  std::vector<glm::vec3> p, n;
  std::vector<uint32_t> idx;
  const int segments = 96;
  for (int s = 0; s <= segments; ++s) {
    const float u = 2 * kPi * float(s) / float(segments);
    const float top = 18 + 16 * noise(float(s) * 3.0f, 7, 5) + 10 * std::sin(u * 3 + 1);
    const glm::vec3 d{std::cos(u), 0, std::sin(u)};
    p.push_back(d * radius + glm::vec3(0, -5, 0));
    p.push_back(d * (radius * 0.96f) + glm::vec3(0, top, 0));
    n.push_back(-d);
    n.push_back(glm::normalize(-d + glm::vec3(0, 1, 0)));
  }
  for (int s = 0; s < segments; ++s) {
    const uint32_t a = uint32_t(2 * s);
    idx.insert(idx.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
  }
  orient(idx, p, n);
  return meshes::fromTriangles("Colline", std::move(p), std::move(idx), std::move(n));
}

void addSky(Engine& e, const glm::vec3& lightTravels) {
  const Area f = field();
  const glm::vec3 centre{(f.minX + f.maxX) / 2, 0, (f.minZ + f.maxZ) / 2};
  Node& sky = e.createNode("Cielo");
  sky.transform.position = centre;
  Material blue = makeMaterial(Color::white(), skyPicture(), true);
  blue->fog = false;
  sky.add<MeshRenderer>(skyDome(480), blue).castShadows = false;

  Node& sun = e.createNode("Disco", &sky);
  sun.transform.position = -glm::normalize(lightTravels) * 430.0f;
  Material glow = makeMaterial(style::kWorldSun, {}, true);
  glow->fog = false;
  sun.add<MeshRenderer>(meshes::sphere(16, 20), glow).castShadows = false;
  Node& halo = e.createNode("Alone", &sun);
  Material haze = makeMaterial({style::kWorldSun.r, style::kWorldSun.g, style::kWorldSun.b, 0.25f}, {}, true);
  haze->fog = false;
  halo.add<MeshRenderer>(meshes::sphere(30, 20), haze).castShadows = false;

  Node& hills = e.createNode("Colline", &sky);
  Material far = makeMaterial(style::kWorldHills, {}, true);
  far->fog = false;
  hills.add<MeshRenderer>(farHills(330), far).castShadows = false;
}

}  // namespace cc::land
