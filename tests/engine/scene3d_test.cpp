// The 3D scene pieces, headless: what the null renderer records of meshes,
// materials and world matrices; the camera's rays; meshes made in code and
// read from glTF.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/camera.h"
#include "engine/render/frame.h"
#include "engine/render/gltf.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"

namespace cc {
namespace {

void expectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

struct Scene3D : ::testing::Test {
  testing::TestGame game;
  Engine& e = game.engine();
  NullRenderer renderer;
  Scene3D() { e.service<UIScreen>().size = {800, 600}; }
  Camera& camera(glm::vec3 at) {
    Node& n = e.createNode("Camera");
    n.transform.position = at;
    return n.add<Camera>();
  }
  void draw() { renderer.draw(buildFrame(e)); }
};

TEST_F(Scene3D, NestedNodesAreDrawnWithTheirWholeChainOfPlacements) {
  camera({0, 0, 10});
  Mesh cube = meshes::box();
  Material red = makeMaterial(Color::red());
  Node& a = e.createNode("A");
  a.transform.position = {1, 0, 0};
  a.transform.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  Node& b = e.createNode("B", &a);
  b.transform.position = {0, 0, -2};
  b.transform.scale = {2, 2, 2};
  Node& c = e.createNode("C", &b);
  c.transform.position = {0, 1, 0};  // doubled by B's scale
  c.transform.scale = {0.5f, 1, 1};
  c.add<MeshRenderer>(cube, red);
  e.frame();
  draw();

  ASSERT_EQ(renderer.last.world.draws.size(), 1u);
  const MeshDraw& d = renderer.last.world.draws[0];
  EXPECT_EQ(d.mesh, cube);
  EXPECT_EQ(d.material, red);
  // A turns -z into -x: B sits at (1 - 2, 0, 0); C two up (B's scale).
  expectNear(glm::vec3(d.world * glm::vec4(0, 0, 0, 1)), {-1, 2, 0});
  // C's local x (scale 0.5 x B's 2 = 1) runs along A's turned x, which is -z.
  expectNear(glm::vec3(d.world * glm::vec4(1, 0, 0, 0)), {0, 0, -1});
  expectNear(glm::vec3(d.world * glm::vec4(0, 1, 0, 0)), {0, 2, 0});
}

TEST_F(Scene3D, OnlyLiveRenderersWithMeshAndMaterialAreDrawn) {
  camera({0, 0, 10});
  Mesh cube = meshes::box();
  Material m = makeMaterial(Color::white());
  Node& shown = e.createNode("Shown");
  shown.add<MeshRenderer>(cube, m);
  Node& hidden = e.createNode("Hidden");
  hidden.add<MeshRenderer>(cube, m);
  hidden.setActive(false);
  e.createNode("NoMesh").add<MeshRenderer>(nullptr, m);
  e.frame();
  draw();
  EXPECT_EQ(renderer.last.world.draws.size(), 1u);
  hidden.setActive(true);
  draw();
  EXPECT_EQ(renderer.last.world.draws.size(), 2u);
}

TEST_F(Scene3D, WithoutACameraOnlyTheUiIsDrawn) {
  e.createNode("Cube").add<MeshRenderer>(meshes::box(), makeMaterial(Color::white()));
  e.frame();
  draw();
  EXPECT_FALSE(renderer.last.world.active);
}

TEST_F(Scene3D, TheFrameCarriesTheMainCameraAndTheLight) {
  Camera& side = camera({5, 0, 0});
  side.isMain = false;
  Camera& front = camera({0, 0, 7});
  front.clearColor = Color::green();
  Node& sun = e.createNode("Sun");
  sun.transform.rotation = glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0));  // looks down
  sun.add<DirectionalLight>().intensity = 0.5f;
  e.frame();
  EXPECT_EQ(Camera::main(e), &front);
  draw();
  const WorldDrawList& w = renderer.last.world;
  EXPECT_TRUE(w.active);
  expectNear(w.cameraPosition, {0, 0, 7});
  EXPECT_EQ(w.clearColor, Color::green());
  EXPECT_TRUE(w.hasLight);
  expectNear(w.lightDirection, {0, -1, 0});
  EXPECT_FLOAT_EQ(w.lightColor.r, 0.5f);
  front.node().setActive(false);
  EXPECT_EQ(Camera::main(e), &side);
}

TEST_F(Scene3D, ScreenPointsBecomeRaysThroughTheCentreAndCorners) {
  Camera& cam = camera({0, 1, 5});
  cam.fieldOfView = 90;  // half-height of the view at distance d is d
  e.frame();
  float aspect = 800.0f / 600.0f;
  struct Case {
    glm::vec2 pixel;
    glm::vec3 direction;  // before normalising, at distance 1
  } cases[] = {
      {{400, 300}, {0, 0, -1}},      {{0, 0}, {-aspect, 1, -1}},     {{800, 0}, {aspect, 1, -1}},
      {{0, 600}, {-aspect, -1, -1}}, {{800, 600}, {aspect, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pixel.x << "," << c.pixel.y);
    Ray r = cam.screenPointToRay(c.pixel);
    expectNear(r.direction, glm::normalize(c.direction));
    // The origin lies on the near plane, on the ray from the camera.
    expectNear(r.origin, glm::vec3(0, 1, 5) + c.direction * cam.nearClip);
    glm::vec3 back = cam.worldToScreenPoint(r.at(10));
    EXPECT_NEAR(back.x, c.pixel.x, 0.01f);
    EXPECT_NEAR(back.y, c.pixel.y, 0.01f);
  }
  // A turned camera: its rays turn with it.
  cam.node().transform.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  expectNear(cam.screenPointToRay({400, 300}).direction, {-1, 0, 0});
}

TEST_F(Scene3D, RayAgainstPlane) {
  Plane ground = Plane::through({0, 2, 0}, {0, 1, 0});
  struct Case {
    Ray ray;
    std::optional<float> distance;
  } cases[] = {
      {{{0, 5, 0}, {0, -1, 0}}, 3.0f},
      {{{0, 5, 0}, {0, 1, 0}}, std::nullopt},                               // away from it
      {{{0, 5, 0}, {1, 0, 0}}, std::nullopt},                               // parallel
      {{{0, 0, 0}, {0, 1, 0}}, 2.0f},                                       // from below
      {{{0, 4, 0}, glm::normalize(glm::vec3(1, -1, 0))}, std::sqrt(8.0f)},  // slanted
  };
  for (const Case& c : cases) {
    auto d = ground.rayCast(c.ray);
    ASSERT_EQ(d.has_value(), c.distance.has_value());
    if (d) EXPECT_NEAR(*d, *c.distance, 1e-5f);
  }
}

TEST(Meshes, ShapesMadeInCodeFaceOutwardAndFitTheirSize) {
  struct Case {
    const char* name;
    Mesh mesh;
    glm::vec3 size;
  } cases[] = {
      {"box", meshes::box({1, 2, 3}), {1, 2, 3}},  {"rounded box", meshes::roundedBox({2, 1, 1}, 0.2f), {2, 1, 1}},
      {"sphere", meshes::sphere(0.5f), {1, 1, 1}}, {"capsule", meshes::capsule(0.5f, 3.0f), {1, 3, 1}},
      {"plane", meshes::plane({4, 6}), {4, 0, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.mesh->indices.empty());
    expectNear(c.mesh->bounds.size(), c.size, 2e-3f);
    expectNear(c.mesh->bounds.center(), {0, 0, 0}, 1e-4f);
    // Every triangle winds counter-clockwise seen from outside: its normal points away from the centre.
    size_t inward = 0;
    for (size_t i = 0; i + 2 < c.mesh->indices.size(); i += 3) {
      const auto &a = c.mesh->vertices[c.mesh->indices[i]], &b = c.mesh->vertices[c.mesh->indices[i + 1]],
                 &d = c.mesh->vertices[c.mesh->indices[i + 2]];
      glm::vec3 n = glm::cross(b.position - a.position, d.position - a.position);
      if (glm::length(n) < 1e-9f) continue;
      if (glm::dot(n, a.normal) < 0) ++inward;
      EXPECT_NEAR(glm::length(a.normal), 1.0f, 1e-4f);
    }
    EXPECT_EQ(inward, 0u);
  }
}

TEST(Meshes, RoundedBoxCornersAreRound) {
  Mesh m = meshes::roundedBox({2, 2, 2}, 0.5f, 4);
  // No vertex lies beyond the rounded corner: at most inner corner + radius from the centre.
  float cornerReach = std::sqrt(3.0f) * 0.5f + 0.5f;
  for (auto& v : m->vertices) EXPECT_LE(glm::length(v.position), cornerReach + 1e-4f);
}

TEST(Meshes, TrianglesFromCodeDropWhatIsNotATriangle) {
  std::vector<glm::vec3> corners{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  std::vector<glm::vec3> normals(3, glm::vec3(0, 0, 1));
  struct Case {
    std::vector<uint32_t> indices;
    bool withNormals;
    size_t kept;
  };
  for (const Case& c : {Case{{0, 1, 2, 0}, true, 3}, Case{{0, 1, 2, 0}, false, 3}, Case{{0, 1, 5}, true, 0},
                        Case{{0, 1, 5}, false, 0}, Case{{0, 1, 2, 2, 1, 0}, true, 6}}) {
    Mesh m = meshes::fromTriangles("t", corners, c.indices, c.withNormals ? normals : std::vector<glm::vec3>{});
    EXPECT_EQ(m->indices.size(), c.kept) << c.indices.size() << " indices, normals " << c.withNormals;
  }
}

// The camera at the origin looks down -z: what lies in its view is drawn, what
// lies behind it, beside it or past its far plane is left out, and one that
// straddles an edge is kept. Shadow casters out of view still cast.
TEST_F(Scene3D, CullingKeepsWhatIsInViewAndDropsWhatIsNot) {
  Camera& cam = camera({0, 0, 0});
  cam.farClip = 100;
  e.createNode("Sole").add<DirectionalLight>();
  Mesh cube = meshes::box();
  Material grey = makeMaterial({0.5f, 0.5f, 0.5f, 1});
  struct Case {
    const char* name;
    glm::vec3 at;
    bool seen;
  };
  const Case cases[] = {{"ahead", {0, 0, -10}, true},
                        {"behind", {0, 0, 10}, false},
                        {"far left", {-40, 0, -10}, false},
                        {"above", {0, 40, -10}, false},
                        {"past the far plane", {0, 0, -150}, false},
                        {"straddling the left edge", {-8.0f, 0, -10}, true},
                        {"at the near plane", {0, 0, -0.2f}, true}};
  for (const Case& c : cases) {
    Node& n = e.createNode(c.name);
    n.transform.position = c.at;
    n.add<MeshRenderer>(cube, grey);
  }
  e.frame();
  draw();
  const WorldDrawList& w = renderer.last.world;
  auto drawn = [&](glm::vec3 at) {
    for (const MeshDraw& d : w.draws)
      if (glm::length(glm::vec3(d.world[3]) - at) < 1e-4f) return true;
    return false;
  };
  for (const Case& c : cases) EXPECT_EQ(drawn(c.at), c.seen) << c.name;
  EXPECT_EQ(w.culled, 4u);
  // Within the shadow distance, seen or not, every one casts.
  EXPECT_EQ(w.casters.size(), 6u);  // all but the one past the far plane, 150 away

  e.service<RenderSettings>().culling = false;
  draw();
  EXPECT_EQ(renderer.last.world.draws.size(), std::size(cases));
}

// Static renderers cast through one kept list, made again only when one comes or goes.
TEST_F(Scene3D, StaticCastersAreKeptUntilOneComesOrGoes) {
  camera({0, 5, 10});
  e.createNode("Sole").add<DirectionalLight>();
  Mesh cube = meshes::box();
  Material grey = makeMaterial({0.5f, 0.5f, 0.5f, 1});
  std::vector<Node*> trees;
  for (int i = 0; i < 3; ++i) {
    Node& n = e.createNode("Albero" + std::to_string(i));
    n.transform.position = {float(i) * 3, 0, 0};
    auto& r = n.add<MeshRenderer>();
    r.isStatic = true;
    r.mesh = cube;
    r.material = grey;
    trees.push_back(&n);
  }
  e.createNode("Figura").add<MeshRenderer>(cube, grey);
  e.frame();
  draw();
  auto first = renderer.last.world.kept;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->draws.size(), 3u);
  EXPECT_EQ(renderer.last.world.casters.size(), 1u);  // only the moving one, each frame
  e.frame();
  draw();
  EXPECT_EQ(renderer.last.world.kept, first);
  trees[1]->setActive(false);
  e.frame();
  draw();
  ASSERT_TRUE(renderer.last.world.kept);
  EXPECT_NE(renderer.last.world.kept->version, first->version);
  EXPECT_EQ(renderer.last.world.kept->draws.size(), 2u);
}

TEST(Gltf, ReadsATriangleWithItsMaterial) {
  GltfModel m = loadGltf(CENTOCUBI_FIXTURES "/triangle.gltf");
  ASSERT_TRUE(m) << m.error;
  ASSERT_EQ(m.meshes.size(), 1u);
  EXPECT_EQ(m.meshes[0]->name, "Triangolo");
  EXPECT_EQ(m.meshes[0]->indices.size(), 3u);
  expectNear(m.meshes[0]->bounds.max, {1, 1, 0});
  expectNear(m.meshes[0]->vertices[0].normal, {0, 0, 1});  // computed: the file has none
  EXPECT_EQ(m.materials[0]->baseColor, Color::red());
}

// A binary file: one mesh of two primitives sharing positions and normals, one
// of them unlit.
TEST(Gltf, ReadsEveryPrimitiveOfABinaryFile) {
  GltfModel m = loadGltf(CENTOCUBI_FIXTURES "/square.glb");
  ASSERT_TRUE(m) << m.error;
  ASSERT_EQ(m.meshes.size(), 2u);
  ASSERT_EQ(m.materials.size(), 2u);
  EXPECT_EQ(m.meshes[0]->name, "Quadrato");
  EXPECT_EQ(m.meshes[1]->name, "Quadrato/2");
  for (const Mesh& mesh : m.meshes) {
    EXPECT_EQ(mesh->indices.size(), 3u);
    expectNear(mesh->vertices[0].normal, {0, 0, 1});  // from the file
    expectNear(mesh->bounds.max, {1, 1, 0});
  }
  EXPECT_EQ(m.materials[0]->name, "Verde");
  EXPECT_EQ(m.materials[0]->baseColor, Color::green());
  EXPECT_TRUE(m.materials[0]->unlit);
  EXPECT_EQ(m.materials[1]->baseColor, (Color{0, 0, 1, 1}));
  EXPECT_FALSE(m.materials[1]->unlit);
}

TEST(Gltf, BadFilesAreErrorsNotCrashes) {
  struct Case {
    const char* file;
    const char* says;  // part of the error; "" for any
  };
  // The file and the buffers it names are read as every engine file is, so a
  // missing one, or a folder in its place, is named as such.
  const Case cases[] = {
      {"/short_buffer.gltf", ""},   {"/missing.gltf", "no such file: "},
      {"/truncated.json", ""},      {"/square_truncated.glb", ""},
      {"", "not a regular file: "}, {"/outside_buffer.gltf", "no_such_buffer.bin"},
  };
  for (const Case& c : cases) {
    GltfModel m = loadGltf(std::string(CENTOCUBI_FIXTURES) + c.file);
    EXPECT_FALSE(m) << c.file;
    EXPECT_FALSE(m.error.empty()) << c.file;
    EXPECT_NE(m.error.find(c.says), std::string::npos) << c.file << ": " << m.error;
  }
  // A folder where the file's buffer should be.
  testing::TempDir dir;
  std::filesystem::copy_file(CENTOCUBI_FIXTURES "/outside_buffer.gltf", dir.path() / "model.gltf");
  std::filesystem::create_directory(dir.path() / "no_such_buffer.bin");
  GltfModel m = loadGltf(dir.path() / "model.gltf");
  EXPECT_FALSE(m);
  EXPECT_NE(m.error.find("not a regular file: " + (dir.path() / "no_such_buffer.bin").string()), std::string::npos)
      << m.error;
}

}  // namespace
}  // namespace cc
