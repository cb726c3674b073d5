// The world's effects drawn by the GL renderer on a (virtual) display: the
// cube burst of a block taken and the arrow a click drops on the meadow.
// Skipped without a display; ctest runs it on a virtual one. With
// WORLD_EFFECTS_PNG set to a folder, each frame is also written there as a
// PNG to look at.
#include <gtest/gtest.h>

#include <cstdlib>

#include "effects/cube_spawner.h"
#include "effects/mouse_click_animation.h"
#include "engine/input/input.h"
#include "engine/media/encode_png.h"
#include "engine/render/camera.h"
#include "engine/render/frame.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/store/save_store.h"
#include "engine/testing/gl_window.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"
#include "scenes/world_effects.h"
#include "scenes/world_scene.h"
#include "world/journey_state.h"
#include "world/level_passage.h"

namespace cc {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct WorldEffectsGl : ::testing::Test {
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
    e.service<UIScreen>().size = {kWidth, kHeight};
    auto& store = e.service<SaveStore>();
    for (SaveRoot& r : newJourneyRoots(store)) store.commit(r);
  }
  void draw(const char* name) {
    renderer->draw(buildFrame(e));
    pixels = renderer->readPixels(kWidth, kHeight);
    if (const char* folder = std::getenv("WORLD_EFFECTS_PNG"))
      cc::writePng(std::string(folder) + "/" + name + ".png", kWidth, kHeight, pixels);
  }
  // The colour where a world point shows; false when it is off the screen.
  bool colourAt(glm::vec3 world, int& r, int& g, int& b) {
    const glm::vec3 s = Camera::main(e)->worldToScreenPoint(world);
    if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x >= kWidth || s.y >= kHeight) return false;
    const size_t i = (size_t(s.y) * kWidth + size_t(s.x)) * 4;
    r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
    return true;
  }
};

TEST_F(WorldEffectsGl, GoldCubesShowAboveTheBlockTaken) {
  auto& passage = e.service<LevelPassage>();
  passage.block = 1;
  passage.standing = blockPosition(1) + glm::vec3(0, 0, 3.2f);
  passage.outcome = LevelPassage::Outcome::Won;
  game.loadScene("Mondo", buildWorldScene);
  game.frames(16, 0.02);  // the cubes are on their way up
  Node* burst = e.find(std::string(kWorldEffects) + "/Scoppio");
  ASSERT_TRUE(burst);
  draw("cube_burst");
  int onScreen = 0, gold = 0;
  for (auto& c : burst->get<CubeSpawner>()->cubeArray) {
    int r, g, b;
    if (!colourAt(c->worldPosition(), r, g, b)) continue;
    ++onScreen;
    gold += r > 150 && g > 100 && b < 110 && r > b + 80;
  }
  EXPECT_GE(onScreen, 12);
  EXPECT_GE(gold, onScreen / 2);
}

TEST_F(WorldEffectsGl, AClickOnTheMeadowDropsTheArrow) {
  game.loadScene("Mondo", buildWorldScene);
  game.frames(3, 0.02);
  // Down and to the right of the character, on the grass.
  e.service<Input>().script().movePointer({kWidth * 0.75f, kHeight * 0.85f}).buttonDown(0).wait().buttonUp(0);
  game.frames(2, 0.02);
  auto* clicks = e.findComponent<MouseClickAnimation>();
  ASSERT_TRUE(clicks->containerLMB) << "the click did not meet the meadow";
  game.frames(4, 0.02);  // the ring and the first frames of the arrow
  draw("click_arrow");
  int r, g, b;
  ASSERT_TRUE(colourAt(clicks->containerLMB->worldPosition(), r, g, b));
  EXPECT_GT(r, 200);
  EXPECT_GT(g, 180);
  EXPECT_LT(b, 190);
}

}  // namespace
}  // namespace cc
