// The "Cubi" playground: the fountain keeps its cubes, the pantry runs out,
// the ball follows a click and swallows cubes, and the menu leads there.
#include "scenes/cubi_scene.h"

#include <gtest/gtest.h>

#include "effects/click_to_move_rts.h"
#include "effects/cube_pooler.h"
#include "effects/cube_spawner.h"
#include "engine/input/input.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"
#include "scenes/menu_scene.h"

namespace cc {
namespace {

TEST(CubiScene, TheFountainKeepsItsCubesAndThePantryRunsOut) {
  testing::TestGame game;
  Engine& e = game.engine();
  game.loadScene(kCubiSceneName, buildCubiScene);
  game.frames(200, 0.02);
  auto* fountain = e.findComponent<CubeSpawner>();
  auto* pantry = CubePooler::Instance(e);
  ASSERT_TRUE(fountain && pantry);
  EXPECT_GE(fountain->cubeArray.size(), 78u);
  EXPECT_LE(fountain->cubeArray.size(), 80u);
  EXPECT_EQ(pantry->poolSize, 150);
  EXPECT_TRUE(pantry->poolDictionary.at("Cube").empty());
  EXPECT_FALSE(game.log().contains(LogLevel::Error, ""));
  EXPECT_FALSE(game.log().contains(LogLevel::Warning, "Pool with tag"));
}

TEST(CubiScene, TheBallGoesWhereTheFloorIsClickedAndSwallowsCubes) {
  testing::TestGame game;
  Engine& e = game.engine();
  game.loadScene(kCubiSceneName, buildCubiScene);
  game.frames(5, 0.02);
  Node* ball = e.find(kCubiBall);
  ASSERT_TRUE(ball);
  const glm::vec3 start = ball->worldPosition();
  auto* fountain = e.findComponent<CubeSpawner>();
  std::vector<Ref<Node>> before(fountain->cubeArray.begin(), fountain->cubeArray.end());
  // The screen's middle looks at the yard's middle, where the fountain's cubes fall.
  e.service<Input>()
      .script()
      .movePointer(glm::vec2(e.service<UIScreen>().size) * 0.5f)
      .buttonDown(0)
      .wait()
      .buttonUp(0);
  game.frames(300, 0.02);
  auto* walk = ball->get<ClickToMoveRTS>();
  EXPECT_EQ(walk->smooth, 1);
  EXPECT_GT(glm::length(ball->worldPosition() - start), 2.0f);
  EXPECT_NEAR(glm::length(ball->worldPosition() - walk->targetPosition), 0.0f, 1e-3f);
  int swallowed = 0;
  for (auto& c : before) swallowed += !c;
  EXPECT_GT(swallowed, 0);
}

TEST(CubiScene, TheMenusExtrasLeadThere) {
  testing::TestGame game;
  Engine& e = game.engine();
  e.scenes().add(kCubiSceneName, buildCubiScene);
  game.loadScene("Menu", [](Engine& en) { buildMenuScene(en, {}); });
  game.frames(2);
  ASSERT_TRUE(tapPath(e, kMenuExtra));
  game.frames(2);
  ASSERT_TRUE(tapPath(e, std::string(kExtraEntries) + "/ButtonCubi"));
  game.seconds(0.5);
  EXPECT_EQ(e.scenes().activeName(), kCubiSceneName);
  EXPECT_TRUE(e.find(kCubiBall));
}

}  // namespace
}  // namespace cc
