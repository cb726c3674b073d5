// The main menu as the build list makes it: "Nuovo viaggio" asks first; "No"
// closes the question and leaves the journey as it was, "Sì" starts a new
// journey and comes back to the menu with its total at 0.
#include "scenes/menu_scene.h"

#include <gtest/gtest.h>

#include "engine/store/preferences.h"
#include "engine/store/save_store.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"
#include "scenes/build_list.h"
#include "world/journey_state.h"
#include "world/keys.h"

using namespace cc;

namespace {

struct Menu {
  cc::testing::TestGame game;
  Engine& e = game.engine();
  SaveStore& store = e.service<SaveStore>();

  Menu() {
    e.service<UIScreen>().size = {1280, 720};
    BuildListOptions o;
    o.assetsDir = CENTOCUBI_ASSETS;
    registerBuildList(e, o);
    // A journey under way: blocks 1 to 12 taken, points scored.
    for (const SaveRoot& r : newJourneyRoots(store)) store.commit(r);
    for (int n = 1; n <= 12; ++n) write(keys::blockRoot(n), keys::presenza, keys::blockTaken);
    write("VariabilePunteggio", "PunteggioSalvato", 480);
    e.service<Preferences>().setInt(keys::avvio.name, keys::avvioProgressSaved);
    e.scenes().loadNow(scenes::kMenu);
    game.frames(2);
  }
  void write(std::string_view root, std::string_view key, int32_t v) {
    SaveRoot r = store.openForWriting(root);
    r.writeInt(key, v);
    store.commit(r);
  }
  int presence(int n) { return store.openForReading(keys::blockRoot(n)).readInt(keys::presenza); }
  void tap(const char* path) {
    Node* n = e.find(path);
    ASSERT_NE(n, nullptr) << path;
    ASSERT_TRUE(n->activeInHierarchy()) << path;
    EventSystem::current(e)->tap(screenCenterOf(*n));
    game.frames(1);
  }
  bool asking() {
    Node* n = e.find("ConfermaCanvas");
    return n && n->activeInHierarchy();
  }
  std::string total() { return e.find("MenuCanvas/Totale/Punti")->get<Text>()->text; }
};

TEST(MenuScene, ANewJourneyIsAskedForFirstAndNoLeavesTheJourneyAsItWas) {
  Menu m;
  EXPECT_FALSE(m.asking());
  EXPECT_EQ(m.total(), "480");
  m.tap(kMenuNewJourney);
  ASSERT_TRUE(m.asking());
  EXPECT_EQ(m.e.find("ConfermaCanvas/Finestra/Domanda")->get<Text>()->text, "Vuoi davvero ricominciare il viaggio?");
  // The question lies over the menu: a tap where "Gioca" is does not reach it.
  m.tap(kMenuPlay);
  m.game.seconds(1);
  EXPECT_EQ(m.e.scenes().activeIndex(), scenes::kMenu);

  m.tap(kMenuConfirmNo);
  EXPECT_FALSE(m.asking());
  m.game.seconds(1);
  EXPECT_EQ(m.e.scenes().activeIndex(), scenes::kMenu);
  EXPECT_EQ(m.presence(1), keys::blockTaken);
  EXPECT_EQ(m.total(), "480");
}

TEST(MenuScene, YesStartsANewJourneyAndTheMenuComesBackWithItsTotalAtZero) {
  Menu m;
  std::vector<int> loads;
  Connection hook = m.e.scenes().loaded.connect([&](int i) { loads.push_back(i); });
  m.tap(kMenuNewJourney);
  m.tap(kMenuConfirmYes);
  m.game.seconds(1);
  EXPECT_EQ(loads, (std::vector<int>{scenes::kReset, scenes::kMenu}));
  for (int n = keys::firstBlock; n <= keys::lastBlock; ++n) ASSERT_EQ(m.presence(n), keys::blockPresent) << n;
  EXPECT_EQ(m.e.service<Preferences>().getInt(keys::avvio.name), keys::avvioProgressSaved);
  EXPECT_FALSE(m.asking());
  EXPECT_EQ(m.total(), "0");
}

}  // namespace
