#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>

namespace cc::meshes {

namespace {

constexpr float kPi = 3.14159265f;

// Finishes a mesh: bounds, and every triangle turned to face along its vertices' normals.
Mesh finish(std::shared_ptr<MeshData> m) {
  for (auto& v : m->vertices) m->bounds.add(v.position);
  for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
    const MeshVertex &a = m->vertices[m->indices[i]], &b = m->vertices[m->indices[i + 1]],
                     &c = m->vertices[m->indices[i + 2]];
    glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::dot(face, a.normal + b.normal + c.normal) < 0) std::swap(m->indices[i + 1], m->indices[i + 2]);
  }
  return m;
}

void quad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A grid over one face: points origin + u * s + v * t for the given coordinates,
// made into vertices by `place` (which may bend them, as the rounded box does).
template <class Place>
void grid(MeshData& m, const std::vector<float>& us, const std::vector<float>& vs, Place place) {
  uint32_t base = uint32_t(m.vertices.size());
  for (size_t j = 0; j < vs.size(); ++j)
    for (size_t i = 0; i < us.size(); ++i) {
      MeshVertex v = place(us[i], vs[j]);
      v.uv = {float(i) / float(us.size() - 1), 1.0f - float(j) / float(vs.size() - 1)};
      m.vertices.push_back(v);
    }
  uint32_t w = uint32_t(us.size());
  for (uint32_t j = 0; j + 1 < vs.size(); ++j)
    for (uint32_t i = 0; i + 1 < w; ++i)
      quad(m, base + j * w + i, base + j * w + i + 1, base + (j + 1) * w + i + 1, base + (j + 1) * w + i);
}

struct Face {
  glm::vec3 n, u, v;  // u x v = n
};
const Face kFaces[6] = {
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
};

std::vector<float> span(float from, float to, int steps) {
  std::vector<float> out;
  for (int i = 0; i <= steps; ++i) out.push_back(from + (to - from) * float(i) / float(steps));
  return out;
}

// Rows of a sphere-like surface: `rows` rings from top to bottom, each lifted by lift(row).
template <class Lift>
Mesh rings(std::string name, float radius, int segments, const std::vector<float>& polar, Lift lift) {
  auto m = std::make_shared<MeshData>();
  m->name = std::move(name);
  uint32_t w = uint32_t(segments + 1);
  for (size_t r = 0; r < polar.size(); ++r) {
    float th = polar[r];
    for (int s = 0; s <= segments; ++s) {
      float ph = 2 * kPi * float(s) / float(segments);
      glm::vec3 n{std::sin(th) * std::cos(ph), std::cos(th), -std::sin(th) * std::sin(ph)};
      MeshVertex v;
      v.normal = n;
      v.position = n * radius + glm::vec3(0, lift(r), 0);
      v.uv = {float(s) / float(segments), float(r) / float(polar.size() - 1)};
      m->vertices.push_back(v);
    }
  }
  for (uint32_t r = 0; r + 1 < polar.size(); ++r)
    for (uint32_t s = 0; s < uint32_t(segments); ++s) {
      uint32_t a = r * w + s, b = a + 1, c = a + w + 1, d = a + w;
      if (r > 0) m->indices.insert(m->indices.end(), {a, b, c});
      if (r + 2 < polar.size()) m->indices.insert(m->indices.end(), {a, c, d});
    }
  return finish(m);
}

}  // namespace

Mesh box(const glm::vec3& size) { return roundedBox(size, 0.0f, 1); }

Mesh plane(const glm::vec2& size, int divisions) {
  auto m = std::make_shared<MeshData>();
  m->name = "plane";
  int d = std::max(1, divisions);
  grid(*m, span(-size.x / 2, size.x / 2, d), span(size.y / 2, -size.y / 2, d), [](float s, float t) {
    MeshVertex v;
    v.position = {s, 0, t};
    v.normal = {0, 1, 0};
    return v;
  });
  return finish(m);
}

Mesh sphere(float radius, int segments) {
  segments = std::max(3, segments);
  int rows = std::max(2, segments / 2);
  std::vector<float> polar;
  for (int r = 0; r <= rows; ++r) polar.push_back(kPi * float(r) / float(rows));
  return rings("sphere", radius, segments, polar, [](size_t) { return 0.0f; });
}

Mesh capsule(float radius, float height, int segments) {
  segments = std::max(4, segments);
  float half = std::max(0.0f, height / 2 - radius);
  int cap = std::max(2, segments / 4);
  std::vector<float> polar;
  for (int r = 0; r <= cap; ++r) polar.push_back(kPi / 2 * float(r) / float(cap));
  size_t equator = polar.size();  // rows from here on belong to the lower half
  for (int r = 0; r <= cap; ++r) polar.push_back(kPi / 2 + kPi / 2 * float(r) / float(cap));
  return rings("capsule", radius, segments, polar, [=](size_t row) { return row < equator ? half : -half; });
}

Mesh roundedBox(const glm::vec3& size, float radius, int segments) {
  glm::vec3 h = size / 2.0f;
  float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
  int seg = r > 0 ? std::max(1, segments) : 0;
  glm::vec3 inner = h - glm::vec3(r);
  auto m = std::make_shared<MeshData>();
  m->name = r > 0 ? "roundedBox" : "box";
  // Along each axis: the rounded rim at even angles, then the flat middle.
  auto coords = [&](float half, float in) {
    std::vector<float> out;
    for (int i = seg; i >= 1; --i) out.push_back(-in - r * std::tan(kPi / 4 * float(i) / float(seg)));
    out.push_back(-in);
    out.push_back(in);
    for (int i = 1; i <= seg; ++i) out.push_back(in + r * std::tan(kPi / 4 * float(i) / float(seg)));
    if (out.size() == 2) out = {-half, half};
    return out;
  };
  for (const Face& f : kFaces) {
    float hu = glm::dot(glm::abs(f.u), h), hv = glm::dot(glm::abs(f.v), h);
    float iu = glm::dot(glm::abs(f.u), inner), iv = glm::dot(glm::abs(f.v), inner);
    float hn = glm::dot(glm::abs(f.n), h);
    grid(*m, coords(hu, iu), coords(hv, iv), [&](float s, float t) {
      glm::vec3 p = f.n * hn + f.u * s + f.v * t;
      MeshVertex v;
      if (r <= 0) {
        v.position = p;
        v.normal = f.n;
        return v;
      }
      glm::vec3 q = glm::clamp(p, -inner, inner);
      v.normal = glm::normalize(p - q);
      v.position = q + v.normal * r;
      return v;
    });
  }
  return finish(m);
}

Mesh fromTriangles(std::string name, std::vector<glm::vec3> positions, std::vector<uint32_t> indices,
                   std::vector<glm::vec3> normals, std::vector<glm::vec2> uvs) {
  auto m = std::make_shared<MeshData>();
  m->name = std::move(name);
  // An index past the vertices makes no mesh at all, as below.
  if (std::any_of(indices.begin(), indices.end(), [&](uint32_t i) { return i >= positions.size(); })) indices.clear();
  if (normals.size() != positions.size()) {
    // Flat faces: each triangle gets vertices of its own.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
      glm::vec3 a = positions.at(indices[i]), b = positions.at(indices[i + 1]), c = positions.at(indices[i + 2]);
      glm::vec3 n = glm::cross(b - a, c - a);
      n = glm::length(n) > 0 ? glm::normalize(n) : glm::vec3(0, 1, 0);
      for (size_t k = 0; k < 3; ++k) {
        MeshVertex v;
        v.position = positions[indices[i + k]];
        v.normal = n;
        if (uvs.size() == positions.size()) v.uv = uvs[indices[i + k]];
        m->indices.push_back(uint32_t(m->vertices.size()));
        m->vertices.push_back(v);
      }
    }
    for (auto& v : m->vertices) m->bounds.add(v.position);
    return m;
  }
  for (size_t i = 0; i < positions.size(); ++i) {
    MeshVertex v;
    v.position = positions[i];
    v.normal = normals[i];
    if (uvs.size() == positions.size()) v.uv = uvs[i];
    m->vertices.push_back(v);
  }
  m->indices = std::move(indices);
  m->indices.resize(m->indices.size() / 3 * 3);  // a last incomplete triangle is not one
  for (uint32_t i : m->indices)
    if (i >= m->vertices.size()) {
      m->indices.clear();
      break;
    }
  for (auto& v : m->vertices) m->bounds.add(v.position);
  return m;
}

}  // namespace cc::meshes
