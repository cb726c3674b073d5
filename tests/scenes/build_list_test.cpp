// The game's build list: the fixed indices and names, the quiz levels between
// them, and the start of a fresh installation through the first scene and the
// sign-in stand-in to the menu.
#include "scenes/build_list.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/store/save_store.h"
#include "engine/testing/test_game.h"
#include "world/build_list.h"

using namespace cc;

namespace {

struct Game {
  cc::testing::TestGame game;
  Engine& e = game.engine();
  Game() {
    BuildListOptions o;
    o.assetsDir = CENTOCUBI_ASSETS;
    registerBuildList(e, o);
  }
};

TEST(BuildList, FixedIndicesNamesAndTheLevelsBetweenThem) {
  Game g;
  const Scenes& s = g.e.scenes();
  const struct {
    int index;
    const char* name;
  } cases[] = {
      {0, "Avvio"},      {1, "Accesso"},  {2, "CS_StartMenu"}, {3, "Mondo"},        {4, "NuovoViaggio"},
      {5, "Classifica"}, {6, "Livello1"}, {55, "Livello50"},   {105, "Livello100"}, {106, "FineViaggio"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(s.name(c.index), c.name) << c.index;
    EXPECT_EQ(s.indexOf(c.name), c.index) << c.name;
  }
  for (int block : {1, 37, 100}) EXPECT_EQ(s.name(scenes::levelIndex(block)), scenes::levelName(block));
  for (int block : {0, 101, -1}) {
    EXPECT_THROW(scenes::levelName(block), std::out_of_range) << block;
    EXPECT_THROW(scenes::levelIndex(block), std::out_of_range) << block;
  }
  // Once only.
  EXPECT_THROW(registerBuildList(g.e, {}), std::logic_error);
}

TEST(BuildList, AFreshInstallationStartsThroughTheFirstSceneAndTheSignInToTheMenu) {
  Game g;
  std::vector<int> loads;
  Connection hook = g.e.scenes().loaded.connect([&](int i) { loads.push_back(i); });
  g.e.scenes().loadNow(scenes::kFirst);
  g.game.frames(3);
  EXPECT_EQ(loads, (std::vector<int>{scenes::kFirst, scenes::kSignIn, scenes::kMenu}));
  EXPECT_EQ(g.e.service<SaveStore>().openForReading("PrimoLogin").readInt("PrimoLogin"), 1);
}

}  // namespace
