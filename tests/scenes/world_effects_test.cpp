// The world's pointer and cube effects, on the built world scene.
#include "scenes/world_effects.h"

#include <gtest/gtest.h>

#include "effects/click_to_move_rts.h"
#include "effects/cube_spawner.h"
#include "effects/hover_change_material.h"
#include "effects/mouse_click_animation.h"
#include "effects/sc_tps_controller.h"
#include "effects/vista_mappa.h"
#include "engine/animation/animation.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/state_machine.h"
#include "engine/store/save_store.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"
#include "scenes/world_scene.h"
#include "world/journey_state.h"
#include "world/level_passage.h"

namespace cc {
namespace {

struct World {
  testing::TestGame game;
  Engine& e = game.engine();
  explicit World(LevelPassage::Outcome backFrom = LevelPassage::Outcome::None, bool lessMovement = false) {
    e.service<MotionSettings>().reduced = lessMovement;
    auto& store = e.service<SaveStore>();
    for (SaveRoot& r : newJourneyRoots(store)) store.commit(r);
    if (backFrom != LevelPassage::Outcome::None) {
      auto& p = e.service<LevelPassage>();
      p.block = 1;
      p.standing = blockPosition(1) + glm::vec3(0, 0, 3);
      p.outcome = backFrom;
    }
    game.loadScene("Mondo", buildWorldScene);
    game.frames(2, 0.02);
  }
  Node* burst() { return e.find(std::string(kWorldEffects) + "/Scoppio"); }
};

TEST(WorldEffects, TheGroundTakesClicksAndBlocksLightUp) {
  World w;
  ASSERT_TRUE(w.e.find(kWorldGround));
  EXPECT_EQ(w.e.find(kWorldGround)->tag, "Ground");
  Node& blocks = *w.e.find(kBlocksRoot);
  ASSERT_EQ(blocks.childCount(), 100u);
  int won = 0;
  for (size_t i = 0; i < blocks.childCount(); ++i) {
    Node& b = blocks.child(i);
    EXPECT_EQ(b.tag, "OutlineHover");
    ASSERT_TRUE(b.get<HoverChangeMaterial>());
    EXPECT_TRUE(b.get<HoverChangeMaterial>()->hoverMaterial);
    for (auto& t : b.get<StateMachine>()->transitions)
      if (t.event == "QuizWon") won += t.actions.back().name == "Scoppia";
  }
  EXPECT_EQ(won, 100);
  EXPECT_TRUE(w.e.findComponent<MouseClickAnimation>()->containerRMB);
  EXPECT_FALSE(w.burst());
  EXPECT_FALSE(w.game.log().contains(LogLevel::Error, ""));
}

TEST(WorldEffects, TakingABlockBurstsCubesForAWhile) {
  World w(LevelPassage::Outcome::Won);
  Node* burst = w.burst();
  ASSERT_TRUE(burst);
  auto* spawner = burst->get<CubeSpawner>();
  ASSERT_TRUE(spawner);
  EXPECT_EQ(spawner->cubeArray.size(), 24u);
  // They fly up out of the block's place.
  float highest = 0;
  w.game.frames(20, 0.02);
  for (auto& c : spawner->cubeArray) highest = std::max(highest, c->worldPosition().y);
  EXPECT_GT(highest, 2.0f);
  EXPECT_NEAR(burst->worldPosition().x, blockPosition(1).x, 1e-4f);
  Ref<Node> gone = burst;
  w.game.seconds(4, 0.02);
  EXPECT_FALSE(gone);
}

// With less movement wished the blocks rest where they stand and a block taken
// throws a few cubes, gently; otherwise they float and the burst is full.
TEST(WorldEffects, WithLessMovementTheBlocksRestAndTheBurstIsCalm) {
  float highest[2] = {0, 0};
  for (bool calm : {false, true}) {
    SCOPED_TRACE(calm ? "less movement" : "full movement");
    World w(LevelPassage::Outcome::Won, calm);
    auto* spawner = w.burst()->get<CubeSpawner>();
    EXPECT_EQ(spawner->cubeArray.size(), calm ? 8u : 24u);
    Node* shape = w.e.find(std::string(kBlocksRoot) + "/Blocco2/Cubo/Forma");
    ASSERT_TRUE(shape);
    float lowest = 1e9f, top = -1e9f;
    for (int i = 0; i < 40; ++i) {
      w.game.frames(1, 0.05);
      lowest = std::min(lowest, shape->transform.position.y);
      top = std::max(top, shape->transform.position.y);
    }
    if (calm)
      EXPECT_FLOAT_EQ(top, lowest);
    else
      EXPECT_GT(top - lowest, 0.1f);
    for (auto& c : spawner->cubeArray)
      if (c) highest[calm] = std::max(highest[calm], c->worldPosition().y);
  }
  EXPECT_LT(highest[1], highest[0]);
}

TEST(WorldEffects, ALostLevelBurstsNothing) {
  World w(LevelPassage::Outcome::Lost);
  EXPECT_FALSE(w.burst());
}

TEST(WorldEffects, TheMapAndClickKeysSwitchViewAndControls) {
  World w;
  auto* walker = w.e.findComponent<SC_TPSController>();
  auto* clicks = walker->get<ClickToMoveRTS>();
  ASSERT_TRUE(clicks);
  const Camera* own = Camera::main(w.e);
  auto& input = w.e.service<Input>().script();
  input.tapKey("m");
  w.game.frames(2, 0.02);
  EXPECT_NE(Camera::main(w.e), own);
  Node& rig = *Camera::main(w.e)->node().parent();
  EXPECT_EQ(rig.name(), kMapCamera);
  const glm::vec3 above = rig.worldPosition() - walker->node().worldPosition();
  EXPECT_NEAR(above.y, 70.0f, 1e-3f);  // over the character, looking down on it
  EXPECT_FALSE(walker->canMove);
  EXPECT_FALSE(w.e.service<RenderSettings>().fog);
  input.tapKey("m");
  w.game.frames(2, 0.02);
  EXPECT_EQ(Camera::main(w.e), own);
  EXPECT_TRUE(walker->canMove);
  EXPECT_TRUE(w.e.service<RenderSettings>().fog);
  EXPECT_FALSE(clicks->enabled());
  input.tapKey("c");
  w.game.frames(2, 0.02);
  EXPECT_TRUE(clicks->enabled());
  EXPECT_FALSE(walker->canMove);
  EXPECT_EQ(clicks->smooth, 0);  // waits for the first click where it stands
}

// On the map a click on the ground sends the character there; each block's
// label shows with the map, a taken one faded, and goes with it.
TEST(WorldEffects, AClickOnTheMapWalksThereAndItsLabelsShowWithIt) {
  World w;
  Node& agent = w.e.findComponent<SC_TPSController>()->node();
  w.e.find(std::string(kBlocksRoot) + "/Blocco3")->setActive(false);  // taken
  auto& input = w.e.service<Input>().script();
  input.tapKey("m");
  w.game.frames(3, 0.02);
  Node* labels = w.e.find(std::string(kWorldCanvas) + "/Mappa");
  ASSERT_TRUE(labels);
  EXPECT_LT(labels->child("Numero3")->find("Targa")->get<Image>()->color.a, 0.9f);
  EXPECT_FLOAT_EQ(labels->child("Numero4")->find("Targa")->get<Image>()->color.a, 1.0f);
  const glm::vec3 goal = agent.worldPosition() + glm::vec3(4, 0, -3);
  const glm::vec3 on = Camera::main(w.e)->worldToScreenPoint(goal);
  input.movePointer({on.x, on.y}).buttonDown(0).wait().buttonUp(0);
  w.game.seconds(2, 0.02);
  const glm::vec3 at = agent.worldPosition();
  EXPECT_NEAR(glm::distance(glm::vec2(at.x, at.z), glm::vec2(goal.x, goal.z)), 0.0f, 0.3f);
  input.tapKey("m");
  w.game.frames(3, 0.02);
  EXPECT_FALSE(labels->activeSelf());
  EXPECT_FALSE(agent.get<ClickToMoveRTS>()->enabled());
}

TEST(WorldEffects, TheMapShowsTheCharacterLowAndTheRoadAheadAboveIt) {
  World w;
  w.e.service<Input>().script().tapKey("m");
  w.game.frames(2, 0.02);
  const Camera& map = *Camera::main(w.e);
  const glm::vec2 screen = w.e.service<UIScreen>().size;
  const glm::vec3 me = map.worldToScreenPoint(w.e.findComponent<SC_TPSController>()->node().worldPosition());
  ASSERT_GT(me.z, 0);
  EXPECT_GT(me.y, screen.y * 0.55f) << "the character stands in the lower part, not at " << me.y << " of " << screen.y;
  EXPECT_LT(me.y, screen.y * 0.9f);
  for (int block : {1, 5, 10, 15}) {
    const glm::vec3 at = map.worldToScreenPoint(blockPosition(block));
    EXPECT_GT(at.z, 0) << block;
    EXPECT_TRUE(at.x >= 0 && at.x < screen.x && at.y >= 0 && at.y < me.y)
        << "block " << block << " at " << at.x << ", " << at.y;
  }
}

TEST(WorldEffects, LeavingTheWorldFromTheMapGivesTheFogBack) {
  World w;
  w.e.service<Input>().script().tapKey("m");
  w.game.frames(2, 0.02);
  ASSERT_FALSE(w.e.service<RenderSettings>().fog);
  w.game.loadScene("Altrove", [](Engine&) {});
  EXPECT_TRUE(w.e.service<RenderSettings>().fog);
}

}  // namespace
}  // namespace cc

namespace cc {
namespace {

// Walking by clicks: the mode says so on screen, a click on a block walks up to
// it and stops at its prompt, which stays, and Enter plays it; C gives the keys back.
TEST(WorldEffects, ClickToMoveShowsItsModeStopsAtABlocksPromptAndEnterPlaysIt) {
  World w;
  auto* walker = w.e.findComponent<SC_TPSController>();
  auto* clicks = walker->get<ClickToMoveRTS>();
  auto& input = w.e.service<Input>().script();
  const std::string hint = std::string(kWorldCanvas) + "/Tasti/Testo";
  const std::string before = w.e.find(hint)->get<Text>()->text;
  input.tapKey("c");
  w.game.frames(2, 0.02);
  const std::string on = w.e.find(hint)->get<Text>()->text;
  EXPECT_NE(on, before);
  EXPECT_NE(on.find("clic"), std::string::npos) << on;
  // A click on the block itself (the map's click lands there too).
  clicks->smooth = 1;
  clicks->targetPosition = clicks->targetPoint = blockPosition(1);
  Node* prompt = w.e.find(kWorldCanvas)->child("Richiesta");  // hidden until a block is reached
  ASSERT_TRUE(prompt);
  ASSERT_TRUE(w.game.until([&] { return prompt->activeInHierarchy(); }, 1000, 0.02));
  w.game.seconds(2, 0.02);
  EXPECT_TRUE(prompt->activeInHierarchy()) << "the walk stops at the prompt, inside the block's reach";
  input.tapKey("return");
  // The block's way into its level: where the character stands is kept for the way back.
  EXPECT_TRUE(w.game.until([&] { return w.e.service<LevelPassage>().block == 1; }, 20, 0.02))
      << "Enter plays the block";
}

TEST(WorldEffects, AWalkingKeyTakesTheKeysBackFromClickToMove) {
  World w;
  auto* walker = w.e.findComponent<SC_TPSController>();
  auto& input = w.e.service<Input>().script();
  const std::string hint = std::string(kWorldCanvas) + "/Tasti/Testo";
  const std::string keys = w.e.find(hint)->get<Text>()->text;
  input.tapKey("c");
  w.game.frames(2, 0.02);
  ASSERT_FALSE(walker->canMove);
  input.tapKey("w");
  w.game.frames(2, 0.02);
  EXPECT_TRUE(walker->canMove) << "WASD walks again";
  EXPECT_FALSE(walker->get<ClickToMoveRTS>()->enabled());
  EXPECT_EQ(w.e.find(hint)->get<Text>()->text, keys);
}

// The prompt names the control in use: Enter on the keyboard, A on a controller.
TEST(WorldEffects, TheBlocksPromptNamesTheControlInUse) {
  World w;
  auto& input = w.e.service<Input>();
  Node* prompt = w.e.find(kWorldCanvas)->child("Richiesta");
  input.queue().push(InputEvent::stick("pad left y", 1));  // walking on the controller's stick
  ASSERT_TRUE(w.game.until([&] { return prompt->activeInHierarchy(); }, 1000, 0.02));
  input.queue().push(InputEvent::stick("pad left y", 0));
  w.game.frames(2, 0.02);
  Text* text = prompt->child("Testo")->get<Text>();
  EXPECT_EQ(text->text, "Blocco 1 — Premi A per giocare");
  input.queue().push(InputEvent::keyDown("s"));
  w.game.frames(1, 0.02);
  input.queue().push(InputEvent::keyUp("s"));
  w.game.frames(2, 0.02);
  EXPECT_EQ(text->text, "Blocco 1 — Premi Invio per giocare") << "a key press names Enter again";
}

}  // namespace
}  // namespace cc
