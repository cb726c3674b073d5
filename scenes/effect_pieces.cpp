#include "scenes/effect_pieces.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "effects/arrow_animation.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "scenes/style.h"

namespace cc::build {

namespace {

constexpr int kSide = 32;

struct Canvas32 {
  std::vector<uint8_t> rgba = std::vector<uint8_t>(kSide * kSide * 4, 0);
  void put(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= kSide || y >= kSide) return;
    uint8_t* p = &rgba[size_t((y * kSide + x) * 4)];
    p[0] = uint8_t(c.r * 255), p[1] = uint8_t(c.g * 255), p[2] = uint8_t(c.b * 255), p[3] = uint8_t(c.a * 255);
  }
  Picture done(const char* name) const {
    auto d = std::make_shared<PictureData>();
    d->name = name;
    d->width = d->height = kSide;
    d->rgba = rgba;
    return d;
  }
};

constexpr Color kWhite{1, 1, 1, 1}, kBlack{0.05f, 0.05f, 0.08f, 1}, kRing{1.0f, 0.78f, 0.2f, 1},
    kRed{0.92f, 0.22f, 0.2f, 1};

// The classic arrow: a black outline around a white wedge, its tip at (1, 1).
void arrow(Canvas32& c) {
  for (int y = 1; y < 22; ++y)
    for (int x = 1; x <= 1 + (y - 1) * 11 / 20; ++x) {
      const bool edge = x == 1 || x == 1 + (y - 1) * 11 / 20 || y == 21;
      c.put(x, y, edge ? kBlack : kWhite);
    }
  for (int y = 17; y < 28; ++y)  // the tail
    for (int x = 6 + (y - 17) / 3; x < 9 + (y - 17) / 3; ++x) c.put(x, y, y == 27 ? kBlack : kWhite);
}

void ring(Canvas32& c, glm::vec2 at, float r, float width, Color color) {
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const float d = glm::length(glm::vec2(float(x), float(y)) - at);
      if (std::abs(d - r) <= width / 2) c.put(x, y, color);
    }
}

Material glow(Color c) { return makeMaterial(c, {}, true); }

}  // namespace

PointerPictures pointerPictures() {
  PointerPictures p;
  Canvas32 plain;
  arrow(plain);
  p.plain = plain.done("Puntatore");
  Canvas32 select;
  ring(select, {20, 20}, 8, 3, kRing);
  arrow(select);
  p.select = select.done("PuntatoreScelta");
  // A red ring around the tip: one hot spot serves the three pictures.
  Canvas32 aimed;
  ring(aimed, {2, 2}, 9, 3, kRed);
  arrow(aimed);
  p.attack = aimed.done("PuntatoreMira");
  return p;
}

// A flat ring lying on the ground, facing up.
Mesh ring(float inner, float outer, int segments = 40) {
  std::vector<glm::vec3> p, n;
  std::vector<uint32_t> idx;
  for (int s = 0; s <= segments; ++s) {
    const float a = 6.2831853f * float(s) / float(segments);
    const glm::vec3 d{std::cos(a), 0, std::sin(a)};
    p.push_back(d * inner);
    p.push_back(d * outer);
    n.push_back({0, 1, 0});
    n.push_back({0, 1, 0});
  }
  for (int s = 0; s < segments; ++s) {
    const uint32_t k = uint32_t(2 * s);
    idx.insert(idx.end(), {k, k + 2, k + 1, k + 1, k + 2, k + 3});
  }
  return meshes::fromTriangles("Anello", std::move(p), std::move(idx), std::move(n));
}

Node& clickFlipbook(Engine& e, Node* parent) {
  const Mesh band = ring(0.42f, 0.5f);
  Node& root = e.createNode("FrecciaClic", parent);
  auto& book = root.add<ArrowAnimation>();
  book.frameSpeed = 5;
  // A ring on the ground that swells and settles, fading as it goes.
  const float sizes[] = {0.7f, 1.1f, 1.5f, 1.3f, 1.15f, 1.25f};
  const Color c = style::kWorldMarker;
  for (size_t i = 0; i < std::size(sizes); ++i) {
    Node& frame = e.createNode("Fotogramma" + std::to_string(i + 1), &root);
    frame.transform.position = {0, 0.06f, 0};
    frame.transform.scale = {sizes[i], 1, sizes[i]};
    const float fade = 1.0f - 0.12f * float(i);
    frame.add<MeshRenderer>(band, glow({c.r, c.g, c.b, fade})).castShadows = false;
    book.frames.emplace_back(frame);
  }
  Node& circle = e.createNode("Anello", &root);  // where the click landed, for the first frames
  circle.transform.position = {0, 0.05f, 0};
  circle.transform.scale = {0.5f, 0.02f, 0.5f};
  circle.add<MeshRenderer>(meshes::sphere(0.5f, 20), glow(c)).castShadows = false;
  book.circle = circle;
  root.setActive(false);
  return root;
}

Node& holdMarker(Engine& e, Node* parent) {
  Node& n = e.createNode("SegnoTenuto", parent);
  Node& shape = e.createNode("Disco", &n);
  shape.transform.position = {0, 0.05f, 0};
  shape.add<MeshRenderer>(ring(0.45f, 0.6f), glow({0.35f, 0.85f, 1.0f, 1})).castShadows = false;
  n.setActive(false);
  return n;
}

Node& launchedCube(Engine& e, const char* name, float size, const Material& material, Node* parent) {
  Node& n = e.createNode(name, parent);
  n.add<MeshRenderer>(meshes::box({size, size, size}), material);
  n.add<Collider>(Collider::box({size, size, size}));
  auto& body = n.add<RigidBody>();
  body.mass = 0.2f;
  body.restitution = 0.3f;
  n.setActive(false);
  return n;
}

}  // namespace cc::build
