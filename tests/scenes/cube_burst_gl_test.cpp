// The cube burst of a block taken, drawn by the GL renderer on a (virtual)
// display: gold cubes show above the block's place. Skipped without a
// display; ctest runs it on a virtual one. With CUBE_BURST_PNG set the frame
// is also written there as a PNG to look at.
#include <gtest/gtest.h>

#include <cstdlib>

#include "effects/cube_spawner.h"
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

TEST(CubeBurstGl, GoldCubesShowAboveTheBlockTaken) {
  std::string error;
  auto window = testing::GlWindow::open(1280, 720, &error);
  if (!window) GTEST_SKIP() << error;
  auto renderer = GlRenderer::create(findDefaultFont(CENTOCUBI_ASSETS), &error);
  ASSERT_TRUE(renderer) << error;
  testing::TestGame game;
  Engine& e = game.engine();
  e.service<UIScreen>().size = {window->width(), window->height()};
  auto& store = e.service<SaveStore>();
  for (SaveRoot& r : newJourneyRoots(store)) store.commit(r);
  auto& passage = e.service<LevelPassage>();
  passage.block = 1;
  passage.standing = blockPosition(1) + glm::vec3(0, 0, 3.2f);
  passage.outcome = LevelPassage::Outcome::Won;
  game.loadScene("Mondo", buildWorldScene);
  game.frames(16, 0.02);  // the cubes are on their way up

  Node* burst = e.find(std::string(kWorldEffects) + "/Scoppio");
  ASSERT_TRUE(burst);
  renderer->draw(buildFrame(e));
  auto pixels = renderer->readPixels(window->width(), window->height());
  if (const char* path = std::getenv("CUBE_BURST_PNG"))
    testing::savePng(path, window->width(), window->height(), pixels);

  // Count gold pixels where the cubes are: red and green high, blue low.
  const Camera* camera = Camera::main(e);
  ASSERT_TRUE(camera);
  int cubesOnScreen = 0, goldAtCubes = 0;
  for (auto& c : burst->get<CubeSpawner>()->cubeArray) {
    const glm::vec3 s = camera->worldToScreenPoint(c->worldPosition());
    if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x >= 1280 || s.y >= 720) continue;
    ++cubesOnScreen;
    const size_t i = (size_t(s.y) * 1280 + size_t(s.x)) * 4;
    const int r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
    goldAtCubes += r > 150 && g > 100 && b < 110 && r > b + 80;
  }
  EXPECT_GE(cubesOnScreen, 12);
  EXPECT_GE(goldAtCubes, cubesOnScreen / 2);
}

}  // namespace
}  // namespace cc
