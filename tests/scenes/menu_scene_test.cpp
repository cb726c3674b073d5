// The main menu as the build list makes it: "Nuovo viaggio" asks first; "No"
// closes the question and leaves the journey as it was, "Sì" starts a new
// journey and comes back to the menu with its total at 0.
#include "scenes/menu_scene.h"

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/input/input.h"
#include "engine/store/preferences.h"
#include "engine/store/save_store.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_navigation.h"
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

// The menu is for players: its buttons by rank, "Gioca" largest; the
// workshop's pieces wait in "Extra", which takes a new entry at its end and
// closes with its "Chiudi" (or Escape) back to the menu; the credits close
// with their own "Chiudi".
TEST(MenuScene, GiocaLeadsTheWorkshopWaitsInExtraAndEveryPanelCloses) {
  Menu m;
  auto size = [&](const std::string& path) { return m.e.find(path)->get<UIRect>()->size(); };
  const std::string menu = std::string(kMenuCanvas) + "/";
  for (const char* second : {"ButtonQuiz", "ButtonRanking"}) {
    SCOPED_TRACE(second);
    EXPECT_GT(size(kMenuPlay).x * size(kMenuPlay).y, size(menu + second).x * size(menu + second).y);
    EXPECT_GT(size(menu + second).y, size(menu + "ButtonQuit").y);
  }
  for (const char* workshop : {"ButtonList", "ButtonClassificaVeloce", "ButtonCubi", "ButtonStore"})
    EXPECT_EQ(m.e.find(menu + workshop), nullptr) << workshop << " is still in the menu";

  addExtraEntry(m.e, "ButtonNuova", "Una voce nuova");
  m.tap(kMenuExtra);
  m.game.frames(2);
  Node* entries = m.e.find(kExtraEntries);
  ASSERT_NE(entries, nullptr);
  std::vector<std::string> names;
  for (size_t i = 0; i < entries->childCount(); ++i) names.push_back(entries->child(i).name());
  EXPECT_EQ(names, (std::vector<std::string>{"ButtonStore", "ButtonCubi", "ButtonList", "ButtonTueDomande",
                                             "ButtonClassificaVeloce", "ButtonNuova"}));
  // The panel grew to hold them all, "Chiudi" under the last one.
  const Rect last = entries->child(entries->childCount() - 1).get<UIRect>()->canvasRect();
  const Rect close = m.e.find(std::string(kExtraCanvas) + "/Finestra/ButtonChiudi")->get<UIRect>()->canvasRect();
  const Rect window = m.e.find(std::string(kExtraCanvas) + "/Finestra")->get<UIRect>()->canvasRect();
  EXPECT_LT(close.y + close.height, last.y);
  EXPECT_GE(close.y, window.y);
  EXPECT_EQ(EventSystem::current(m.e)->selected(), &entries->child(0));
  m.tap((std::string(kExtraCanvas) + "/Finestra/ButtonChiudi").c_str());
  EXPECT_EQ(m.e.find(kExtraCanvas), nullptr);
  EXPECT_EQ(EventSystem::current(m.e)->selected(), m.e.find(kMenuExtra));

  m.tap((menu + "ButtonCredits").c_str());
  ASSERT_NE(m.e.find(kCreditsCanvas), nullptr);
  m.tap((std::string(kCreditsCanvas) + "/Finestra/ButtonChiudi").c_str());
  EXPECT_EQ(m.e.find(kCreditsCanvas), nullptr);
  m.tap((menu + "ButtonCredits").c_str());  // and opens again
  EXPECT_NE(m.e.find(kCreditsCanvas), nullptr);
}

// Leaving the game is asked first, from "Esci" and from Escape; Escape closes
// the panel on top before it asks, and "No" (or Escape again) stays.
TEST(MenuScene, LeavingTheGameIsAskedFirstAndEscapeClosesThePanelOnTopBeforeItAsks) {
  Menu m;
  m.e.service<UINavigation>().back = [&m] { goBack(m.e); };
  auto escape = [&m] {
    m.e.service<Input>().queue().push(InputEvent::keyDown("escape"));
    m.game.frames(1);
    m.e.service<Input>().queue().push(InputEvent::keyUp("escape"));
    m.game.frames(1);
  };
  auto shown = [&m](const char* root) {
    Node* n = m.e.find(root);
    return n && n->activeInHierarchy();
  };
  m.tap("MenuCanvas/ButtonQuit");
  ASSERT_TRUE(shown(kExitCanvas));
  EXPECT_EQ(m.e.find("UscitaCanvas/Finestra/Domanda")->get<Text>()->text, "Vuoi uscire dal gioco?");
  m.tap(kExitNo);
  EXPECT_FALSE(shown(kExitCanvas));
  EXPECT_FALSE(m.e.quitRequested());

  m.tap("MenuCanvas/ButtonCredits");
  ASSERT_TRUE(shown(kCreditsCanvas));
  escape();
  EXPECT_FALSE(shown(kCreditsCanvas)) << "Escape closes the credits first";
  EXPECT_FALSE(shown(kExitCanvas));
  EXPECT_FALSE(m.e.quitRequested());
  escape();
  ASSERT_TRUE(shown(kExitCanvas)) << "then asks";
  escape();
  EXPECT_FALSE(shown(kExitCanvas)) << "Escape on the question stays";
  EXPECT_FALSE(m.e.quitRequested());

  m.tap("MenuCanvas/ButtonQuit");
  m.tap(kExitYes);
  EXPECT_TRUE(m.game.until([&] { return m.e.quitRequested(); }, 60));
}

// On the desktop "Valuta il gioco" has no store page to open: it says so on a
// card that Escape or "Chiudi" closes, and opens no address.
TEST(MenuScene, RatingTheGameOnTheDesktopSaysWhatTheButtonIsFor) {
  Menu m;
  m.tap("MenuCanvas/ButtonExtra");
  m.tap("ExtraCanvas/Finestra/Voci/ButtonStore");
  Node* card = m.e.find(kRateCanvas);
  ASSERT_TRUE(card && card->activeInHierarchy());
  EXPECT_NE(m.e.find("ValutaCanvas/Finestra/Testo")->get<Text>()->text.find("negozio"), std::string::npos);
  auto* opener = dynamic_cast<RecordingOpener*>(&m.e.service<Application>().opener());
  ASSERT_TRUE(opener);
  EXPECT_TRUE(opener->opened.empty()) << "no store page opened here";
  m.tap("ValutaCanvas/Finestra/ButtonNo");
  EXPECT_FALSE(card->activeInHierarchy());
}
