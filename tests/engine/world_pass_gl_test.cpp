// The GL renderer's 3D pass on a real (virtual) display: lit and shaded faces,
// a shadow, unlit and textured materials, the clear colour, and draw calls
// that grow with materials rather than objects. Skipped without a display;
// ctest runs it on a virtual one. With WORLD_PASS_PNG set, the lit scene is
// also written there as a PNG to look at.
#include <gtest/gtest.h>

#include <epoxy/gl.h>
#include <cstdlib>
#include <glm/gtc/quaternion.hpp>

#include "engine/media/encode_png.h"
#include "engine/render/camera.h"
#include "engine/render/frame.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/testing/gl_window.h"
#include "engine/testing/sample_world.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"

namespace cc {
namespace {

constexpr int kWidth = 640, kHeight = 360;

struct Pixel {
  int r, g, b;
  int sum() const { return r + g + b; }
};

struct WorldPassGl : ::testing::Test {
  std::unique_ptr<testing::GlWindow> window;
  std::unique_ptr<GlRenderer> renderer;
  testing::TestGame game;
  Engine& e = game.engine();
  std::vector<uint8_t> pixels;

  void SetUp() override {
    std::string error;
    window = testing::GlWindow::open(kWidth, kHeight, &error);
    if (!window) GTEST_SKIP() << error;
    renderer = GlRenderer::create(findDefaultFont(CENTOCUBI_ASSETS), &error);
    ASSERT_TRUE(renderer) << error;
    e.service<UIScreen>().size = {window->width(), window->height()};
    e.service<RenderSettings>().fog = false;  // colours as the light makes them
  }

  Node& camera(glm::vec3 at, glm::vec3 lookAt, glm::vec3 up = {0, 1, 0}) {
    Node& n = e.createNode("Camera");
    n.transform.position = at;
    n.transform.rotation = glm::quatLookAt(glm::normalize(lookAt - at), up);
    n.add<Camera>().clearColor = {0.1f, 0.2f, 0.3f, 1};
    return n;
  }
  Node& sun(glm::vec3 travels) {
    Node& n = e.createNode("Sun");
    n.transform.rotation = glm::quatLookAt(glm::normalize(travels), {0, 1, 0});
    n.add<DirectionalLight>();
    return n;
  }
  Node& thing(const char* name, Mesh mesh, Material material, glm::vec3 at) {
    Node& n = e.createNode(name);
    n.transform.position = at;
    n.add<MeshRenderer>(std::move(mesh), std::move(material));
    return n;
  }
  void draw() {
    e.frame();
    renderer->draw(buildFrame(e));
    pixels = renderer->readPixels(window->width(), window->height());
  }
  // The pixel where a world point shows.
  Pixel at(glm::vec3 world) {
    glm::vec3 s = Camera::main(e)->worldToScreenPoint(world);
    return atPixel(int(s.x), int(s.y));
  }
  Pixel atPixel(int x, int y) {
    x = std::clamp(x, 0, window->width() - 1);
    y = std::clamp(y, 0, window->height() - 1);
    const uint8_t* p = &pixels[(size_t(y) * size_t(window->width()) + size_t(x)) * 4];
    return {p[0], p[1], p[2]};
  }
};

void expectColour(Pixel p, Color c, int tolerance = 3) {
  EXPECT_NEAR(p.r, int(c.r * 255 + 0.5f), tolerance);
  EXPECT_NEAR(p.g, int(c.g * 255 + 0.5f), tolerance);
  EXPECT_NEAR(p.b, int(c.b * 255 + 0.5f), tolerance);
}

// A box on the ground lit from the upper left: its shadow falls to its right,
// towards a camera in front of it and to the right.
struct ShadowScene : WorldPassGl {
  void SetUp() override {
    WorldPassGl::SetUp();
    if (!window) return;
    camera({3, 5, 9}, {0, 0, 1});
    sun({1, -1.5f, 0.3f});
    Material grass = makeMaterial({0.5f, 0.7f, 0.4f, 1});
    grass->specular = 0;
    thing("Ground", meshes::plane({30, 30}), grass, {0, 0, 0});
    Material stone = makeMaterial({0.8f, 0.8f, 0.8f, 1});
    stone->specular = 0;
    thing("Box", meshes::box({1.4f, 1.4f, 1.4f}), stone, {0, 0.7f, 0});
  }
};

TEST_F(ShadowScene, FacesAreShadedByTheLightAndTheBoxThrowsAShadow) {
  draw();
  if (const char* png = std::getenv("WORLD_PASS_PNG")) cc::writePng(png, window->width(), window->height(), pixels);
  Pixel top = at({0, 1.4f, 0}), front = at({0, 0.7f, 0.7f});
  EXPECT_GT(top.sum(), front.sum() + 120) << "the top faces the light, the front does not";
  Pixel inShadow = at({1.0f, 0, 0.1f}), inLight = at({-1.5f, 0, 2.5f});
  EXPECT_GT(inLight.sum(), inShadow.sum() + 120) << "the ground right of the box is in its shadow";
  // Where nothing is drawn: the camera's clear colour.
  expectColour(atPixel(window->width() / 2, 2), {0.1f, 0.2f, 0.3f, 1});
}

// A frame drawn into a framebuffer of the caller's own (a picture rather than
// the window) lands there whole, shadow pass and all: the same pixels as in the window.
TEST_F(ShadowScene, AFrameGoesToTheFramebufferItWasGiven) {
  testing::Framebuffer picture(kWidth, kHeight);
  ASSERT_TRUE(picture.complete());
  draw();  // the first frame also makes the shadow map
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(GLuint(bound), picture.id());
  const std::vector<uint8_t> inPicture = pixels;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  draw();
  size_t differ = 0;
  for (size_t i = 0; i < pixels.size(); ++i) differ += std::abs(int(pixels[i]) - int(inPicture[i])) > 2;
  EXPECT_EQ(differ, 0u) << "of " << pixels.size() << " channels";
}

// Drawn into an off-screen framebuffer (screenshots, benchmarks), the frame with
// its shadow pass lands there whole, as it does on the window.
TEST_F(ShadowScene, AnOffScreenFramebufferGetsTheSameFrameAsTheWindow) {
  draw();
  const std::vector<uint8_t> onWindow = pixels;
  testing::Framebuffer picture(window->width(), window->height());
  ASSERT_TRUE(picture.complete());
  // What the framebuffer holds, whichever one the frame left bound.
  auto drawn = [&] {
    draw();
    picture.bind();
    return renderer->readPixels(window->width(), window->height());
  };
  const std::vector<uint8_t> offScreen = drawn();  // the shadow map is made already
  e.service<RenderSettings>().shadowMapSize /= 2;
  const std::vector<uint8_t> newShadowMap = drawn();  // made again, of the new size
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  size_t differ = 0;
  for (size_t i = 0; i < onWindow.size(); ++i) differ += onWindow[i] != offScreen[i];
  EXPECT_EQ(differ, 0u) << "of " << onWindow.size() << " bytes";
  pixels = newShadowMap;
  Pixel inShadow = at({1.0f, 0, 0.1f}), inLight = at({-1.5f, 0, 2.5f});
  EXPECT_GT(inLight.sum(), inShadow.sum() + 120) << "the new shadow map drew into the framebuffer too";
  expectColour(atPixel(window->width() / 2, 2), {0.1f, 0.2f, 0.3f, 1});
}

TEST_F(ShadowScene, WithoutShadowsTheGroundIsLitAlike) {
  e.service<RenderSettings>().shadows = false;
  draw();
  Pixel behindBox = at({1.0f, 0, 0.1f}), open = at({-1.5f, 0, 2.5f});
  EXPECT_NEAR(behindBox.sum(), open.sum(), 6);
}

// Two renderers share the box's mesh and material; the one that is told not to
// cast a shadow throws none, moving or kept, while the box still does.
TEST_F(ShadowScene, ARendererThatCastsNoShadowThrowsNoneBesideOneThatDoes) {
  for (bool still : {false, true}) {
    SCOPED_TRACE(still ? "static" : "moving");
    const MeshRenderer& box = *e.find("Box")->get<MeshRenderer>();
    Node& ghost = e.createNode("Ghost");
    ghost.transform.position = {-4, 0.7f, 0};
    auto& r = ghost.add<MeshRenderer>(box.mesh, box.material);
    r.castShadows = false;
    r.isStatic = still;
    e.service<RenderSettings>().keepStaticShadows = still;  // a static one goes into the kept map
    ghost.setSiblingIndex(0);                               // enabled first, drawn first
    draw();
    Pixel besideGhost = at({-3.0f, 0, 0.1f}), open = at({-1.5f, 0, 2.5f});
    EXPECT_NEAR(besideGhost.sum(), open.sum(), 6) << "no shadow right of the ghost";
    Pixel inShadow = at({1.0f, 0, 0.1f});
    EXPECT_GT(open.sum(), inShadow.sum() + 120) << "the box's shadow is still there";
    e.destroy(ghost);
    e.frame();
  }
}

// A see-through box in front of a solid one, the see-through one enabled first:
// the solid one is drawn first and the other blended over it.
TEST_F(WorldPassGl, OpaqueIsDrawnBeforeSeeThrough) {
  camera({0, 0, 10}, {0, 0, 0});
  thing("Glass", meshes::box({2, 2, 0.2f}), makeMaterial({0, 0, 1, 0.5f}, {}, true), {0, 0, 2});
  thing("Wall", meshes::box({4, 4, 0.2f}), makeMaterial({1, 0, 0, 1}, {}, true), {0, 0, 0});
  draw();
  const Pixel both = at({0, 0, 2.1f});
  EXPECT_NEAR(both.r, 128, 12) << "the wall shows through the glass";
  EXPECT_NEAR(both.b, 128, 12) << "the glass tints it";
  expectColour(at({1.5f, 1.5f, 0.1f}), Color::red());
}

TEST_F(WorldPassGl, UnlitMaterialsShowTheirColourAndPicturesTheirPixels) {
  camera({0, 10, 0}, {0, 0, 0}, {0, 0, -1});  // straight down, -z up the screen
  sun({1, -1, 0});
  auto picture = std::make_shared<PictureData>();
  picture->width = picture->height = 2;
  picture->rgba = {255, 0, 0,   255, 0,   255, 0,   255,   // top row: red, green
                   0,   0, 255, 255, 255, 255, 255, 255};  // bottom row: blue, white
  thing("Picture", meshes::plane({4, 4}), makeMaterial(Color::white(), picture, true), {-3, 0, 0});
  Color flat{0.9f, 0.4f, 0.1f, 1};
  thing("Flat", meshes::box({2, 2, 2}), makeMaterial(flat, {}, true), {3, 0, 0});
  draw();
  expectColour(at({-4, 0, -1}), Color::red());
  expectColour(at({-2, 0, -1}), Color::green());
  expectColour(at({-4, 0, 1}), Color{0, 0, 1, 1});
  expectColour(at({-2, 0, 1}), Color::white());
  expectColour(at({3, 1, 0}), flat);
}

TEST_F(WorldPassGl, FogHidesWhatIsFarAndLeavesWhatIsNear) {
  RenderSettings& settings = e.service<RenderSettings>();
  settings.fog = true;
  settings.fogStart = 10;
  settings.fogEnd = 30;
  settings.fogColor = {0.8f, 0.8f, 0.9f, 1};
  camera({0, 0, 0}, {0, 0, -1});
  Color red = Color::red();
  thing("Near", meshes::box({2, 2, 2}), makeMaterial(red, {}, true), {-3, 0, -6});
  thing("Middle", meshes::box({8, 8, 8}), makeMaterial(red, {}, true), {0, 0, -24});  // front face at 20
  thing("Far", meshes::box({20, 20, 20}), makeMaterial(red, {}, true), {40, 0, -60});
  draw();
  expectColour(at({-3, 0, -5}), red);
  expectColour(at({0, 0, -20}), {0.9f, 0.4f, 0.45f, 1}, 4);  // halfway into the fog
  expectColour(at({40, 0, -50}), settings.fogColor);
}

TEST_F(WorldPassGl, DrawCallsGrowWithMaterialsNotObjects) {
  struct Case {
    int blocks, materials;
  };
  std::vector<int> calls;
  for (Case c : {Case{10, 3}, Case{100, 3}, Case{100, 5}}) {
    testing::TestGame g;
    Engine& other = g.engine();
    other.service<UIScreen>().size = {window->width(), window->height()};
    testing::addSampleWorld(other, c.blocks, c.materials);
    other.frame();
    renderer->draw(buildFrame(other));
    calls.push_back(renderer->worldDrawCalls());
  }
  // Blocks, ground and character: each material once in the shadow pass and once lit.
  EXPECT_EQ(calls[0], 2 * (3 + 2));
  EXPECT_EQ(calls[1], calls[0]);
  EXPECT_EQ(calls[2], 2 * (5 + 2));
}

// The static box's shadow is drawn into the kept map once and still falls on
// the ground frame after frame; taking the box away draws the map again.
TEST_F(ShadowScene, AStaticCastersShadowIsDrawnOnceAndKept) {
  Node* box = e.find("Box");
  ASSERT_NE(box, nullptr);
  auto* r = box->get<MeshRenderer>();
  r->setEnabled(false);
  r->isStatic = true;
  r->setEnabled(true);
  const int before = renderer->keptShadowDraws();
  for (int i = 0; i < 3; ++i) draw();
  EXPECT_EQ(renderer->keptShadowDraws(), before + 1);
  Pixel inShadow = at({1.0f, 0, 0.1f}), inLight = at({-1.5f, 0, 2.5f});
  EXPECT_GT(inLight.sum(), inShadow.sum() + 120) << "the kept map still throws the box's shadow";
  box->setActive(false);
  draw();
  EXPECT_EQ(renderer->keptShadowDraws(), before + 1) << "no static caster left: nothing to keep";
  EXPECT_LT(std::abs(at({1.0f, 0, 0.1f}).sum() - at({-1.5f, 0, 2.5f}).sum()), 40) << "its shadow went with it";
}

TEST_F(WorldPassGl, TheUiDrawsOverTheWorld) {
  camera({0, 0, 5}, {0, 0, 0});
  thing("Box", meshes::box({4, 4, 4}), makeMaterial(Color::red(), {}, true), {0, 0, 0});
  Node& canvas = e.createNode("Canvas");
  canvas.add<Canvas>().referenceResolution = {float(kWidth), float(kHeight)};
  canvas.add<UIRect>();
  Node& panel = e.createNode("Panel", &canvas);
  auto& rect = panel.add<UIRect>();
  rect.anchoredPosition = {-kWidth / 4.0f, 0};  // over the left half of the box
  rect.sizeDelta = {kWidth / 2.0f, kHeight / 2.0f};
  panel.add<Image>().color = Color::green();
  draw();
  expectColour(atPixel(kWidth / 4, kHeight / 2), Color::green());
  expectColour(atPixel(kWidth * 5 / 8, kHeight / 2), Color::red());
}

}  // namespace
}  // namespace cc
