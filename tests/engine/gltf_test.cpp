// The glTF loader beyond single meshes: node trees, materials and pictures,
// sparse accessors, node animations played by the engine, and every bad file
// it must refuse without reading outside its buffers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/animation.h"
#include "engine/media/encode_png.h"
#include "engine/read_file.h"
#include "engine/render/gltf.h"
#include "engine/render/gltf_instance.h"
#include "engine/render/mesh_renderer.h"
#include "engine/testing/test_game.h"
#include "tests/engine/gltf_document.h"

namespace cc {
namespace {

using testing::GltfDocument;

const std::vector<float> kTriangle = {0, 0, 0, 1, 0, 0, 0, 1, 0};

void expectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

GltfModel read(const GltfDocument& d, const std::filesystem::path& folder = {}) {
  return readGltf(d.text(), false, folder, "test.gltf");
}

// Two meshes, two materials, a tree of three nodes (one placed by a matrix).
TEST(GltfScene, KeepsTheNodeTreeItsPlacementsAndEveryMaterial) {
  GltfDocument d;
  d.j["materials"] = {{{"name", "Rosso"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 1}}}}},
                      {{"name", "Blu"}, {"pbrMetallicRoughness", {{"baseColorFactor", {0, 0, 1, 1}}}}}};
  const int red = d.triangle("Tetto", kTriangle, 0), blue = d.triangle("Muro", kTriangle, 1);
  const int child = d.node({{"name", "Braccio"}, {"mesh", blue}, {"scale", {2, 2, 2}}, {"translation", {0, 1, 0}}});
  d.node({{"name", "Corpo"}, {"mesh", red}, {"translation", {3, 0, 0}}, {"children", {child}}});
  d.node({{"name", "Albero"}, {"matrix", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1}}});
  d.j["scenes"] = {{{"nodes", {1, 2}}}};
  d.j["scene"] = 0;
  GltfModel m = read(d);
  ASSERT_TRUE(m) << m.error;
  ASSERT_EQ(m.nodes.size(), 3u);
  EXPECT_EQ(m.nodes[0].path, "Corpo");
  EXPECT_EQ(m.nodes[1].path, "Corpo/Braccio");
  EXPECT_EQ(m.nodes[1].parent, 0);
  expectNear(m.nodes[2].translation, {0, 0, -5});

  testing::TestGame game;
  Node* root = nullptr;
  game.loadScene("gltf", [&](Engine& e) { root = &instantiateGltf(e, m, "Modello"); });
  ASSERT_NE(root, nullptr);
  Node* arm = root->find("Corpo/Braccio");
  ASSERT_NE(arm, nullptr);
  expectNear(arm->worldPosition(), {3, 1, 0});
  expectNear(glm::vec3(arm->worldMatrix() * glm::vec4(1, 0, 0, 1)), {5, 1, 0});
  EXPECT_EQ(root->find("Corpo")->get<MeshRenderer>()->material->name, "Rosso");
  EXPECT_EQ(arm->get<MeshRenderer>()->material->baseColor, (Color{0, 0, 1, 1}));
  expectNear(root->find("Albero")->worldPosition(), {0, 0, -5});
}

// Sparse values replace the named elements of the base (or of zeros when the
// accessor has no buffer view of its own); they were read as if absent.
TEST(GltfScene, SparseAccessorsReplaceTheNamedElements) {
  for (bool base : {true, false}) {
    GltfDocument d;
    const int mesh = d.triangle("Sparso", kTriangle);
    const uint16_t index[] = {2};
    const float value[] = {5, 6, 7};
    const int iv = d.view(index, sizeof index), vv = d.view(value, sizeof value);
    auto& acc = d.j["accessors"][0];
    if (!base) acc.erase("bufferView");
    acc["sparse"] = {
        {"count", 1}, {"indices", {{"bufferView", iv}, {"componentType", 5123}}}, {"values", {{"bufferView", vv}}}};
    d.node({{"name", "n"}, {"mesh", mesh}});
    GltfModel m = read(d);
    ASSERT_TRUE(m) << m.error;
    const auto& v = m.meshes[0]->vertices;
    ASSERT_EQ(v.size(), 3u);
    expectNear(v[2].position, {5, 6, 7});
    expectNear(v[1].position, base ? glm::vec3(1, 0, 0) : glm::vec3(0));
  }
}

std::string pngBytes(const std::filesystem::path& at) {
  const uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  EXPECT_TRUE(writePng(at.string(), 2, 2, rgba));
  return readWholeFile(at).bytes;
}

// A base-colour picture held in the file's buffer, or in a file beside it.
TEST(GltfScene, ReadsPicturesEmbeddedOrBesideTheFile) {
  testing::TempDir dir;
  const std::string png = pngBytes(dir.path() / "quadretti.png");
  for (bool embedded : {true, false}) {
    GltfDocument d;
    if (embedded)
      d.j["images"] = {{{"bufferView", d.view(png.data(), png.size())}, {"mimeType", "image/png"}}};
    else
      d.j["images"] = {{{"uri", "quadretti.png"}}};
    d.j["textures"] = {{{"source", 0}}};
    d.j["materials"] = {{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}};
    d.node({{"mesh", d.triangle("t", kTriangle, 0)}});
    GltfModel m = read(d, dir.path());
    ASSERT_TRUE(m) << m.error;
    ASSERT_TRUE(m.materials[0]->picture) << embedded;
    EXPECT_EQ(m.materials[0]->picture->width, 2);
    EXPECT_EQ(m.materials[0]->picture->rgba[4 * 1 + 1], 255);  // the green second pixel
  }
}

// A figure whose arm turns (linear), hops (step) and grows (linear) over 1 s.
GltfDocument wavingFigure() {
  GltfDocument d;
  const int arm = d.node({{"name", "Braccio"}, {"mesh", d.triangle("b", kTriangle)}});
  d.node({{"name", "Figura"}, {"children", {arm}}});
  d.j["scenes"] = {{{"nodes", {1}}}};
  const float s = std::sin(glm::radians(45.0f)), c = std::cos(glm::radians(45.0f));
  const int times = d.floats({0, 1}, "SCALAR", 1);
  const int turn = d.floats({0, 0, 0, 1, 0, s, 0, c}, "VEC4", 4);  // 0 to 90 degrees about y
  const int hop = d.floats({0, 0, 0, 0, 2, 0}, "VEC3", 3);
  const int grow = d.floats({1, 1, 1, 3, 3, 3}, "VEC3", 3);
  d.j["animations"] = {{{"name", "Saluto"},
                        {"samplers",
                         {{{"input", times}, {"output", turn}},
                          {{"input", times}, {"output", hop}, {"interpolation", "STEP"}},
                          {{"input", times}, {"output", grow}, {"interpolation", "LINEAR"}}}},
                        {"channels",
                         {{{"sampler", 0}, {"target", {{"node", arm}, {"path", "rotation"}}}},
                          {{"sampler", 1}, {"target", {{"node", arm}, {"path", "translation"}}}},
                          {{"sampler", 2}, {"target", {{"node", arm}, {"path", "scale"}}}}}}}};
  return d;
}

TEST(GltfAnimation, PlaysNodeTracksToTheirPoseAtEachTime) {
  GltfModel m = read(wavingFigure());
  ASSERT_TRUE(m) << m.error;
  ASSERT_EQ(m.animations.size(), 1u);
  EXPECT_EQ(m.animations[0]->name, "Saluto");
  EXPECT_FLOAT_EQ(m.animations[0]->length, 1.0f);

  testing::TestGame game;
  Node* root = nullptr;
  game.loadScene("gltf", [&](Engine& e) { root = &instantiateGltf(e, m, "Modello"); });
  game.frames(1, 0.25);
  Animation* anim = root->get<Animation>();
  ASSERT_NE(anim, nullptr);
  anim->state("Saluto")->wrapMode = WrapMode::ClampForever;
  ASSERT_TRUE(anim->play("Saluto"));
  Node& arm = *root->find("Figura/Braccio");
  struct Pose {
    float time, degrees, y, scale;
  };
  // The step track holds its first key until the last one; the others move evenly.
  for (const Pose& p : {Pose{0, 0, 0, 1}, Pose{0.25f, 22.5f, 0, 1.5f}, Pose{0.75f, 67.5f, 0, 2.5f},
                        Pose{1.0f, 90, 2, 3}, Pose{1.5f, 90, 2, 3}}) {
    anim->state("Saluto")->time = p.time;
    anim->sample();
    const glm::vec3 turned = arm.transform.rotation * glm::vec3(1, 0, 0);
    EXPECT_NEAR(glm::degrees(std::atan2(-turned.z, turned.x)), p.degrees, 0.01f) << p.time;
    EXPECT_FLOAT_EQ(arm.transform.position.y, p.y) << p.time;
    EXPECT_NEAR(arm.transform.scale.x, p.scale, 1e-4f) << p.time;
  }
  // Played on the engine's clock: a quarter second a frame.
  anim->play("Saluto");
  game.frames(3, 0.25);  // the first frame shows time 0
  EXPECT_NEAR(arm.transform.scale.x, 2.0f, 1e-4f);
}

TEST(GltfAnimation, EveryCopyOfAModelMovesItsOwnParts) {
  GltfModel m = read(wavingFigure());
  ASSERT_TRUE(m) << m.error;
  testing::TestGame game;
  Node *a = nullptr, *b = nullptr;
  game.loadScene("gltf", [&](Engine& e) {
    a = &instantiateGltf(e, m, "A");
    b = &instantiateGltf(e, m, "B");
  });
  game.frames(1, 0.1);
  a->get<Animation>()->play("Saluto");
  game.frames(6, 0.1);
  EXPECT_GT(a->find("Figura/Braccio")->transform.scale.x, 1.4f);
  EXPECT_FLOAT_EQ(b->find("Figura/Braccio")->transform.scale.x, 1.0f);
}

// Each bad file is refused with an error naming what is wrong, and nothing is
// read outside the buffers (the ASan build reads these too).
TEST(GltfBad, EveryCaseIsRefusedWithAClearError) {
  using Bend = std::function<void(GltfDocument&)>;
  struct Case {
    const char* name;
    Bend bend;
    const char* says;
  };
  auto acc = [](GltfDocument& d) -> nlohmann::json& { return d.j["accessors"][0]; };
  auto view = [](GltfDocument& d) -> nlohmann::json& { return d.j["bufferViews"][0]; };
  const uint64_t nearTop = 18446744073709551600ull;  // 2^64 - 16: wraps when added to
  const Case cases[] = {
      {"huge count", [&](GltfDocument& d) { acc(d)["count"] = uint64_t(1) << 40; }, "too many elements"},
      {"count past the view", [&](GltfDocument& d) { acc(d)["count"] = 1000; }, "past the end of its buffer view"},
      {"offset near 2^64", [&](GltfDocument& d) { acc(d)["byteOffset"] = nearTop; }, ""},
      {"view offset near 2^64", [&](GltfDocument& d) { view(d)["byteOffset"] = nearTop; }, ""},
      {"view past its buffer", [&](GltfDocument& d) { view(d)["byteLength"] = 4000; }, "past the end of its buffer"},
      {"huge stride", [&](GltfDocument& d) { view(d)["byteStride"] = 252; }, "past the end of its buffer view"},
      {"stride under the element", [&](GltfDocument& d) { view(d)["byteStride"] = 4; }, ""},
      {"index past the vertices",
       [](GltfDocument& d) {
         d.j["meshes"][0]["primitives"][0]["indices"] = d.indices({0, 1, 7});
       },
       "index past its vertices"},
      {"sparse index past the count",
       [&](GltfDocument& d) {
         const uint16_t i[] = {9};
         const float v[] = {1, 2, 3};
         acc(d)["sparse"] = {{"count", 1},
                             {"indices", {{"bufferView", d.view(i, 2)}, {"componentType", 5123}}},
                             {"values", {{"bufferView", d.view(v, 12)}}}};
       },
       "sparse index past its elements"},
      {"sparse values past their view",
       [&](GltfDocument& d) {
         const uint16_t i[] = {0, 1, 2};
         const float v[] = {1, 2, 3};
         acc(d)["sparse"] = {{"count", 3},
                             {"indices", {{"bufferView", d.view(i, 6)}, {"componentType", 5123}}},
                             {"values", {{"bufferView", d.view(v, 12)}}}};
       },
       "past the end of its buffer view"},
      {"node its own child",
       [](GltfDocument& d) {
         d.j["nodes"][0]["children"] = {0};
         d.j["scenes"] = {{{"nodes", {0}}}};
       },
       "twice"},
      {"missing mesh", [](GltfDocument& d) { d.j["nodes"][0]["mesh"] = 7; }, "not there"},
      {"deep nesting",
       [](GltfDocument& d) {
         nlohmann::json deep = 1;
         for (int i = 0; i < 200; ++i) deep = nlohmann::json::array({deep});
         d.j["extras"] = deep;
       },
       "nested too deep"},
      {"buffer climbing out",
       [](GltfDocument& d) {
         d.j["images"] = {{{"uri", "../../etc/passwd"}}};
       },
       "refuses to read '../../etc/passwd'"},
      {"absolute picture",
       [](GltfDocument& d) {
         d.j["images"] = {{{"uri", "/etc/passwd"}}};
       },
       "refuses to read"},
      {"climb spelt in escapes",
       [](GltfDocument& d) {
         d.j["images"] = {{{"uri", "%2e%2e/%2e%2e/etc/passwd"}}};
       },
       "refuses to read"},
      {"picture outside its buffer",
       [](GltfDocument& d) {
         d.j["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 8}, {"byteLength", 1u << 20}});
         d.j["images"] = {{{"bufferView", d.j["bufferViews"].size() - 1}, {"mimeType", "image/png"}}};
       },
       "outside its buffer"},
      {"keys and values that differ",
       [](GltfDocument& d) {
         const int t = d.floats({0, 1, 2}, "SCALAR", 1), v = d.floats({0, 0, 0, 1, 1, 1}, "VEC3", 3);
         d.j["animations"] = {{{"samplers", {{{"input", t}, {"output", v}}}},
                               {"channels", {{{"sampler", 0}, {"target", {{"node", 0}, {"path", "translation"}}}}}}}};
       },
       "do not match"},
      {"times running backwards",
       [](GltfDocument& d) {
         const int t = d.floats({1, 0}, "SCALAR", 1), v = d.floats({0, 0, 0, 1, 1, 1}, "VEC3", 3);
         d.j["animations"] = {{{"samplers", {{{"input", t}, {"output", v}}}},
                               {"channels", {{{"sampler", 0}, {"target", {{"node", 0}, {"path", "translation"}}}}}}}};
       },
       "do not ascend"},
  };
  testing::TempDir dir;  // a folder of its own: nothing real to find above it
  std::filesystem::create_directories(dir.path() / "a" / "b");
  for (const Case& c : cases) {
    GltfDocument d;
    d.node({{"name", "n"}, {"mesh", d.triangle("t", kTriangle)}});
    c.bend(d);
    GltfModel m = read(d, dir.path() / "a" / "b");
    EXPECT_FALSE(m) << c.name;
    EXPECT_FALSE(m.error.empty()) << c.name;
    EXPECT_NE(m.error.find(c.says), std::string::npos) << c.name << ": " << m.error;
    EXPECT_TRUE(m.meshes.empty() || !m.ok) << c.name;
  }
}

// From memory with no folder, a file may name no outside file at all.
TEST(GltfBad, WithoutAFolderNoOutsideFileIsRead) {
  GltfDocument d;
  d.node({{"mesh", d.triangle("t", kTriangle)}});
  d.j["images"] = {{{"uri", "beside.png"}}};
  GltfModel m = read(d);
  EXPECT_FALSE(m);
  EXPECT_NE(m.error.find("refuses to read 'beside.png'"), std::string::npos) << m.error;
}

}  // namespace
}  // namespace cc
