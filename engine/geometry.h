#pragma once
// Small geometric values shared by the 3D scene pieces and physics: a ray, a
// plane and an axis-aligned box, all in world units. Plain values, no state.

#include <cmath>
#include <glm/glm.hpp>
#include <limits>
#include <optional>

namespace cc {

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, -1.0f};  // unit length
  glm::vec3 at(float distance) const { return origin + direction * distance; }
};

// The points p with dot(normal, p) + distance == 0; normal is unit length.
struct Plane {
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  float distance = 0.0f;

  static Plane through(const glm::vec3& point, const glm::vec3& normal) {
    glm::vec3 n = glm::normalize(normal);
    return {n, -glm::dot(n, point)};
  }
  float signedDistance(const glm::vec3& p) const { return glm::dot(normal, p) + distance; }
  // How far along the ray it meets the plane: none when the ray runs parallel
  // to it or the plane lies behind the origin.
  std::optional<float> rayCast(const Ray& ray) const {
    float along = glm::dot(normal, ray.direction);
    if (std::abs(along) < 1e-7f) return std::nullopt;
    float t = -signedDistance(ray.origin) / along;
    if (t < 0) return std::nullopt;
    return t;
  }
};

struct Bounds {
  glm::vec3 min{std::numeric_limits<float>::max()};
  glm::vec3 max{std::numeric_limits<float>::lowest()};

  bool empty() const { return min.x > max.x; }
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 size() const { return max - min; }
  void add(const glm::vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  void add(const Bounds& b) {
    if (b.empty()) return;
    add(b.min);
    add(b.max);
  }
  // The box around this one carried by `m` (its eight corners).
  Bounds transformed(const glm::mat4& m) const {
    Bounds out;
    if (empty()) return out;
    for (int i = 0; i < 8; ++i) {
      glm::vec3 c{i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z};
      out.add(glm::vec3(m * glm::vec4(c, 1.0f)));
    }
    return out;
  }
};

}  // namespace cc
