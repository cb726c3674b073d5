// The block world as the build list makes it: walking into block 1 with the
// keys shows its prompt, Return enters its level, and coming back takes the
// block after a victory or leaves it (asking again) after a game over, the
// character standing where it stood either way; taking the last block ends the
// journey in the frame the world comes back.
#include "scenes/world_scene.h"

#include <gtest/gtest.h>

#include "effects/anima_personaggio.h"
#include "engine/animation/animation.h"
#include "engine/app/display.h"
#include "engine/input/input.h"
#include "engine/render/mesh_renderer.h"
#include "engine/state_machine.h"
#include "engine/store/preferences.h"
#include "engine/store/save_store.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_navigation.h"
#include "scenes/build_list.h"
#include "scenes/menu_scene.h"
#include "scenes/world_land.h"
#include "scenes/world_models.h"
#include "world/block_prompt.h"
#include "world/block_world.h"
#include "world/build_list.h"
#include "world/journey_state.h"
#include "world/keys.h"
#include "world/level_passage.h"

using namespace cc;

namespace {

struct WorldRoad {
  cc::testing::TestGame game;
  Engine& e = game.engine();

  WorldRoad() {
    BuildListOptions o;
    o.assetsDir = CENTOCUBI_ASSETS;
    registerBuildList(e, o);
    SaveStore& store = e.service<SaveStore>();
    for (const SaveRoot& r : newJourneyRoots(store)) store.commit(r);
    e.scenes().loadNow(scenes::kWorld);
    game.frames(2);
  }
  Node& block(int n) { return *e.find(kBlocksRoot)->child(keys::blockRoot(n)); }
  Node& agent() { return *e.find(kCharacterName); }
  bool prompt() {
    Node* p = e.find(kPromptPath);
    return p && p->activeInHierarchy();
  }
  std::string counter() { return e.find(kCounterPath)->get<Text>()->text; }
  int presence(int n) { return e.service<SaveStore>().openForReading(keys::blockRoot(n)).readInt(keys::presenza); }

  // Holds "w" until block 1's prompt shows, then Return: its level loads.
  glm::vec3 walkIntoBlockOneAndPlay() {
    Input& input = e.service<Input>();
    input.queue().push(InputEvent::keyDown("w"));
    EXPECT_TRUE(game.until([&] { return prompt(); }, 600));
    input.queue().push(InputEvent::keyUp("w"));
    game.frames(20);  // comes to a stop
    EXPECT_EQ(e.find(kPromptPath)->get<RichiestaBlocco>()->numero, 1);
    const glm::vec3 stood = agent().worldPosition();
    input.queue().push(InputEvent::keyDown("return"));
    game.frames(2);
    input.queue().push(InputEvent::keyUp("return"));
    EXPECT_TRUE(game.until([&] { return e.scenes().activeIndex() == scenes::levelIndex(1); }, 10));
    return stood;
  }
  // The level's end, as its controller records it, then "Al mondo".
  void backFromTheLevel(LevelPassage::Outcome how) {
    game.frames(5);
    e.service<LevelPassage>().outcome = how;
    e.scenes().load(scenes::kWorldName);
    game.frames(3);
  }
};

TEST(WorldScene, StartsWithEveryBlockTheCounterAndTheCharacterAtTheOrigin) {
  WorldRoad w;
  for (int n = 1; n <= keys::lastBlock; ++n) ASSERT_TRUE(w.block(n).activeSelf()) << n;
  EXPECT_EQ(w.counter(), "100");
  EXPECT_EQ(w.agent().tag, "Giocatore");
  EXPECT_NEAR(glm::length(w.agent().worldPosition()), 0.0f, 0.1f);
  EXPECT_FALSE(w.prompt());
}

TEST(WorldScene, AVictoryTakesTheBlockAndTheCharacterStaysWhereItStood) {
  WorldRoad w;
  const glm::vec3 stood = w.walkIntoBlockOneAndPlay();
  EXPECT_LT(stood.z, -5.0f);  // walked up the road to block 1
  w.backFromTheLevel(LevelPassage::Outcome::Won);
  ASSERT_EQ(w.e.scenes().activeIndex(), scenes::kWorld);
  EXPECT_FALSE(w.block(1).activeSelf());
  EXPECT_TRUE(w.block(2).activeSelf());
  EXPECT_EQ(w.presence(1), keys::blockTaken);
  EXPECT_EQ(w.e.service<Preferences>().getInt(keys::avvio.name), keys::avvioProgressSaved);
  EXPECT_EQ(w.counter(), "99");
  EXPECT_NEAR(glm::distance(w.agent().worldPosition(), stood), 0.0f, 0.2f);
  const float savedZ = w.e.service<SaveStore>().openForReading(keys::posizioneZ.root).readFloat(keys::posizioneZ.key);
  EXPECT_NEAR(savedZ, stood.z, 0.2f);

  // Entered again from the menu: the block stays taken, the character where it took it.
  w.e.scenes().load(scenes::kMenu);
  w.game.frames(2);
  w.e.scenes().load(scenes::kWorld);
  w.game.frames(3);
  EXPECT_FALSE(w.block(1).activeSelf());
  EXPECT_EQ(w.counter(), "99");
  EXPECT_NEAR(w.agent().worldPosition().z, stood.z, 0.2f);
}

TEST(WorldScene, AGameOverLeavesTheBlockAskingAgain) {
  WorldRoad w;
  const glm::vec3 stood = w.walkIntoBlockOneAndPlay();
  w.backFromTheLevel(LevelPassage::Outcome::Lost);
  ASSERT_EQ(w.e.scenes().activeIndex(), scenes::kWorld);
  EXPECT_TRUE(w.block(1).activeSelf());
  EXPECT_EQ(w.presence(1), keys::blockPresent);
  EXPECT_EQ(w.e.service<Preferences>().getInt(keys::avvio.name), 0);
  EXPECT_EQ(w.counter(), "100");
  EXPECT_NEAR(glm::distance(w.agent().worldPosition(), stood), 0.0f, 0.2f);
  // It stands at the block: the block asks again at once.
  EXPECT_TRUE(w.block(1).get<StateMachine>()->inState("Richiesta"));
  EXPECT_TRUE(w.prompt());
  // Out of its volume the prompt goes; back in, it comes again.
  Input& input = w.e.service<Input>();
  input.queue().push(InputEvent::keyDown("s"));
  w.game.frames(60);
  input.queue().push(InputEvent::keyUp("s"));
  EXPECT_FALSE(w.prompt());
  EXPECT_TRUE(w.block(1).get<StateMachine>()->inState("Presente"));
  input.queue().push(InputEvent::keyDown("w"));
  EXPECT_TRUE(w.game.until([&] { return w.prompt(); }, 600));
}

TEST(WorldScene, TakingTheLastBlockEndsTheJourneyInTheFrameTheWorldComesBack) {
  WorldRoad w;
  // Every block but the first taken already.
  SaveStore& store = w.e.service<SaveStore>();
  for (int n = 2; n <= keys::lastBlock; ++n) {
    SaveRoot r = store.openForWriting(keys::blockRoot(n));
    r.writeInt(keys::presenza, keys::blockTaken);
    store.commit(r);
  }
  w.e.service<Preferences>().setInt(keys::avvio.name, keys::avvioProgressSaved);
  w.e.scenes().load(scenes::kWorld);
  w.game.frames(2);
  ASSERT_EQ(w.counter(), "1");
  w.walkIntoBlockOneAndPlay();

  std::vector<std::pair<int, int>> loads;  // build index, frames after the way back
  int frame = 0;
  Connection hook = w.e.scenes().loaded.connect([&](int i) { loads.emplace_back(i, frame); });
  w.game.frames(5);
  w.e.service<LevelPassage>().outcome = LevelPassage::Outcome::Won;
  w.e.scenes().load(scenes::kWorldName);
  for (; frame < 4; ++frame) w.game.frames(1);
  // The world, then at the end of its first frame the end of the journey, which waits for
  // the player's "Nuovo viaggio"; the menu after it.
  ASSERT_GE(loads.size(), 2u);
  EXPECT_EQ(loads[0], std::make_pair(int(scenes::kWorld), 0));
  EXPECT_EQ(loads[1], std::make_pair(int(scenes::kEndOfJourney), 1));
  EXPECT_EQ(loads.size(), 2u);
  ASSERT_TRUE(tapPath(w.e, kEndOfJourneyButton));
  w.game.frames(3);
  ASSERT_EQ(loads.size(), 3u);
  EXPECT_EQ(loads[2].first, scenes::kMenu);
  // A new journey: the block just taken is back with all the others.
  EXPECT_EQ(w.presence(1), keys::blockPresent);
  EXPECT_EQ(w.presence(100), keys::blockPresent);
}

TEST(WorldScene, TheKeysWalkRatherThanMoveTheSelectionAndEscapeGoesToTheMenu) {
  WorldRoad w;
  UINavigation& nav = w.e.service<UINavigation>();
  w.e.scenes().load(scenes::kWorld);  // entered again, now with the keyboard's selection about
  w.game.frames(2);
  EXPECT_FALSE(nav.enabled);
  Input& input = w.e.service<Input>();
  input.queue().push(InputEvent::keyDown("escape"));
  w.game.frames(2);
  input.queue().push(InputEvent::keyUp("escape"));
  w.game.frames(2);
  EXPECT_EQ(w.e.scenes().activeIndex(), scenes::kMenu);
  EXPECT_TRUE(nav.enabled);
}

// The last block taken: the world moves on to the end of the journey, which
// shows the journey's total and waits; "Nuovo viaggio" (or Return) writes the
// new journey and brings the menu back.
TEST(WorldScene, TheEndOfTheJourneyShowsTheTotalAndWaitsForANewJourney) {
  for (const char* how : {"tap", "return"}) {
    SCOPED_TRACE(how);
    WorldRoad w;
    w.e.service<UINavigation>();  // the keys, as the window has them
    SaveStore& store = w.e.service<SaveStore>();
    for (int n = 1; n <= keys::lastBlock; ++n) {
      SaveRoot b = store.openForWriting(keys::blockRoot(n));
      b.writeInt(keys::presenza, keys::blockTaken);
      store.commit(b);
    }
    SaveRoot total = store.openForWriting(keys::punteggioSalvato.root);
    total.writeInt(keys::punteggioSalvato.key, 4850);
    store.commit(total);
    w.e.service<Preferences>().setInt(keys::avvio.name, keys::avvioProgressSaved);
    w.e.scenes().load(scenes::kMenu);  // from the menu, as a player enters the world
    w.game.frames(2);
    w.e.scenes().load(scenes::kWorld);
    ASSERT_TRUE(w.game.until([&] { return w.e.scenes().activeIndex() == scenes::kEndOfJourney; }, 10));
    w.game.seconds(2);  // it waits for the player
    ASSERT_EQ(w.e.scenes().activeIndex(), scenes::kEndOfJourney);
    EXPECT_EQ(w.e.find(std::string(kEndOfJourneyCanvas) + "/Pannello/Totale/Punti")->get<Text>()->text, "4850");
    EXPECT_EQ(w.presence(1), keys::blockTaken);
    if (std::string(how) == "tap") {
      ASSERT_TRUE(tapPath(w.e, kEndOfJourneyButton));
    } else {
      w.e.service<Input>().queue().push(InputEvent::keyDown("return"));
      w.game.frames(2);
      w.e.service<Input>().queue().push(InputEvent::keyUp("return"));
    }
    ASSERT_TRUE(w.game.until([&] { return w.e.scenes().activeIndex() == scenes::kMenu; }, 10));
    for (int n : {keys::firstBlock, 1, keys::lastBlock}) EXPECT_EQ(w.presence(n), keys::blockPresent) << n;
    EXPECT_EQ(store.openForReading(keys::punteggioSalvato.root).readInt(keys::punteggioSalvato.key), 0);
  }
}

}  // namespace

// Entering the world reads its models from the assets: the character with its
// clips, the blocks and their digits, hedges, fences, trees and rocks; nothing
// falls back to the meshes made in code.
TEST(WorldScene, EnteringTheWorldReadsItsModelsFromTheAssets) {
  WorldRoad w;
  const WorldModels& models = w.e.service<WorldModels>();
  for (const GltfModel* m :
       {&models.character, &models.block, &models.trees, &models.rocks, &models.hedge, &models.fence})
    EXPECT_TRUE(*m) << m->error;
  EXPECT_FALSE(w.game.logged("modello non letto"));
  Node* figure = w.agent().child("Figura");
  ASSERT_NE(figure, nullptr);
  auto* anim = figure->get<Animation>();
  ASSERT_NE(anim, nullptr);
  for (const char* clip : {"idle", "walk", "run", "jump", "land", "cheer"}) EXPECT_TRUE(anim->hasClip(clip)) << clip;
  EXPECT_NE(figure->find("Personaggio/Bacino/Busto/Testa"), nullptr);
  Node* shape = w.block(7).find("Cubo/Forma");
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->get<MeshRenderer>()->mesh, WorldModels::part(models.block, "Cubo").mesh);
  EXPECT_EQ(shape->find("Numero/7")->get<MeshRenderer>()->mesh, WorldModels::part(models.block, "Cifra7").mesh);
  EXPECT_EQ(w.e.find("Muri/Muro1/Siepe")->get<MeshRenderer>()->mesh, WorldModels::part(models.hedge, "Siepe").mesh);
  // The blocks stand on the path, where the ground is flat.
  for (int n : {1, 10, 11, 55, 100}) {
    const glm::vec3 at = blockPosition(n);
    EXPECT_LT(land::distanceToPath(at.x, at.z), 0.5f) << n;
    EXPECT_NEAR(land::height(at.x, at.z), 0.0f, 1e-3f) << n;
  }
}

// The pointer is captured while the world is walked, free while the map,
// click-to-move or a block's prompt wants it, and free again on leaving.
TEST(WorldScene, ThePointerIsCapturedWhileWalkingAndFreedWhenWanted) {
  WorldRoad w;
  Display& display = w.e.service<Display>();
  Input& input = w.e.service<Input>();
  auto tap = [&](const char* key) {
    input.queue().push(InputEvent::keyDown(key));
    w.game.frames(2);
    input.queue().push(InputEvent::keyUp(key));
    w.game.frames(2);
  };
  EXPECT_TRUE(display.pointerCaptured());
  tap("m");
  EXPECT_FALSE(display.pointerCaptured()) << "the map";
  tap("m");
  EXPECT_TRUE(display.pointerCaptured());
  tap("c");
  EXPECT_FALSE(display.pointerCaptured()) << "click-to-move";
  tap("c");
  EXPECT_TRUE(display.pointerCaptured());
  input.queue().push(InputEvent::keyDown("w"));
  ASSERT_TRUE(w.game.until([&] { return w.prompt(); }, 600));
  input.queue().push(InputEvent::keyUp("w"));
  w.game.frames(2);
  EXPECT_TRUE(w.prompt());
  EXPECT_FALSE(display.pointerCaptured()) << "the prompt and its button";
  w.e.scenes().load(scenes::kMenu);
  w.game.frames(2);
  EXPECT_FALSE(display.pointerCaptured()) << "left the world";
}

// The figure idles standing, runs at the walker's speed, and cheers when told.
TEST(WorldScene, TheFigurePlaysTheClipOfWhatItsBodyDoes) {
  WorldRoad w;
  auto* life = w.agent().child("Figura")->get<AnimaPersonaggio>();
  ASSERT_NE(life, nullptr);
  w.game.frames(5);
  EXPECT_EQ(life->clip(), "idle");
  Input& input = w.e.service<Input>();
  input.queue().push(InputEvent::keyDown("w"));
  w.game.frames(30);
  EXPECT_EQ(life->clip(), "run");
  input.queue().push(InputEvent::keyUp("w"));
  w.game.frames(40);
  EXPECT_EQ(life->clip(), "idle");
  life->Festeggia();
  w.game.frames(2);
  EXPECT_EQ(life->clip(), "cheer");
}
