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

// The keys and the stick roll the ball (and leave the view where it is); the yard's walls hold it.
TEST(CubiScene, TheArrowsWasdAndTheStickRollTheBall) {
  const struct {
    const char* key;  // held for a second; or a stick leaned all the way
    bool stick;
    glm::vec3 way;
  } cases[] = {
      {"right", false, {1, 0, 0}}, {"a", false, {-1, 0, 0}},        {"up", false, {0, 0, -1}},
      {"s", false, {0, 0, 1}},     {"pad left x", true, {1, 0, 0}}, {"pad left y", true, {0, 0, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    testing::TestGame game;
    Engine& e = game.engine();
    game.loadScene(kCubiSceneName, buildCubiScene);
    game.frames(5, 0.02);
    Node* ball = e.find(kCubiBall);
    Node* view = e.find("Carrello");
    ASSERT_TRUE(ball && view);
    const glm::vec3 start = ball->worldPosition(), viewStart = view->worldPosition();
    ScriptedInput& input = e.service<Input>().script();
    if (c.stick)
      input.stick(c.key, 1.0f);
    else
      input.keyDown(c.key);
    game.frames(25, 0.02);
    const glm::vec3 moved = ball->worldPosition() - start;
    EXPECT_GT(glm::dot(moved, c.way), 1.0f);
    EXPECT_NEAR(glm::length(moved - c.way * glm::dot(moved, c.way)), 0.0f, 1e-3f);
    EXPECT_EQ(view->worldPosition(), viewStart);
    game.frames(500, 0.02);  // on into the wall: it stays in the yard
    EXPECT_LT(std::abs(glm::dot(ball->worldPosition(), c.way)), 7.5f);
    // Let go: it stays where the keys left it, a click's old walk does not pull it back.
    const glm::vec3 left = ball->worldPosition();
    if (c.stick)
      input.stick(c.key, 0.0f);
    else
      input.keyUp(c.key);
    game.frames(50, 0.02);
    EXPECT_NEAR(glm::length(ball->worldPosition() - left), 0.0f, 0.5f);
  }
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
