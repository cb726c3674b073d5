// The world meets a journey root that a crash or a bad copy damaged: whatever
// reads or writes it keeps the file aside, the root starts again from its
// new-journey value and the world goes on, so no later block or point is lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/ui/ui.h"
#include "tests/world/world_fixture.h"
#include "world/block_world.h"
#include "world/end_of_journey.h"
#include "world/reset_salvataggi.h"

using namespace cc;
using cc::testing::WorldGame;

namespace {
namespace fs = std::filesystem;

fs::path rootFile(WorldGame& g, const std::string& root) { return SaveStore::folderIn(g.dataDir()) / (root + ".json"); }

struct Damage {
  const char* what;
  std::function<void(const fs::path&)> plant;
};
void writeBytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
const Damage kDamage[] = {
    {"an empty file", [](const fs::path& p) { writeBytes(p, ""); }},
    {"cut short", [](const fs::path& p) { writeBytes(p, "{\"Presenza\":1,\"X\":"); }},
    {"garbage", [](const fs::path& p) { writeBytes(p, "\x01\x02 not json"); }},
    {"not UTF-8", [](const fs::path& p) { writeBytes(p, "{\"n\":\"\xc3(\"}"); }},
    {"a folder", [](const fs::path& p) { fs::create_directories(p); }},
};

// A journey under way, its files written straight (no syncs: fifty of these are made):
// blocks 1 to 30 taken, the character at (42, 42, 42), 500 points.
void journeyUnderWay(WorldGame& g) {
  const fs::path folder = SaveStore::folderIn(g.dataDir());
  fs::create_directories(folder);
  for (int n = keys::firstBlock; n <= keys::lastBlock; ++n)
    writeBytes(folder / (keys::blockRoot(n) + ".json"), n >= 1 && n <= 30 ? R"({"Presenza":0})" : R"({"Presenza":1})");
  writeBytes(folder / "PosizioneX.json", R"({"X":42})");
  writeBytes(folder / "PosizioneY.json", R"({"Y":42})");
  writeBytes(folder / "PosizioneZ.json", R"({"Z":42})");
  writeBytes(folder / "VariabilePunteggio.json", R"({"PunteggioSalvato":500})");
  g.prefs().setInt("Avvio", 6);
}

struct Case {
  const char* what;
  std::string damaged;  // the root whose file is damaged
  std::function<void(WorldGame&)> play;
  std::function<void(WorldGame&)> check;
};

// No block taken (a journey before its first block), but for `damaged`, left as it is.
void noBlockTaken(WorldGame& g, const std::string& damaged) {
  g.prefs().setInt("Avvio", 0);
  for (int n = keys::firstBlock; n <= keys::lastBlock; ++n)
    if (keys::blockRoot(n) != damaged) g.writeInt(keys::blockRoot(n), keys::presenza, 1);
}

void blockLoader(Engine& e, const char* name) {
  Node& b = e.createNode(name);
  e.createNode("Caricatore").add<CaricamentoBlocchi>().Blocco = b;
}

}  // namespace

TEST(DamagedRoots, TheWorldKeepsADamagedRootAsideAndGoesOn) {
  const Case cases[] = {
      {"a block's presence: present again", "Blocco9",
       [](WorldGame& g) {
         g.start("Mondo", [](Engine& e) { blockLoader(e, "Blocco9"); });
         g.frames(1);
       },
       [](WorldGame& g) {
         EXPECT_TRUE(g->find("Blocco9")->activeSelf());
         EXPECT_EQ(g.readInt("Blocco9", "Presenza"), 1);
       }},
      {"a block written present before any progress", "Blocco9",
       [](WorldGame& g) {
         noBlockTaken(g, "Blocco9");
         g.start("Mondo", [](Engine& e) { blockLoader(e, "Blocco9"); });
         g.frames(1);
       },
       [](WorldGame& g) { EXPECT_EQ(g.readInt("Blocco9", "Presenza"), 1); }},
      {"the counter counts it present", "Blocco50",
       [](WorldGame& g) {
         g.start("Mondo", [](Engine& e) {
           Node& n = e.createNode("Contatore");
           n.add<Text>().text = "?";
           n.add<CubiConteggio>();
         });
         g.frames(1);
       },
       [](WorldGame& g) {
         EXPECT_EQ(g->find("Contatore")->get<Text>()->text, "70");
         EXPECT_TRUE(g.loaded.empty());
       }},
      {"a coordinate of the position starts again from 0", "PosizioneX",
       [](WorldGame& g) {
         g.start("Mondo", [](Engine& e) {
           Node& agent = e.createNode(kCharacterName);
           e.createNode("Ripristino").add<CaricamentoPlayer>().Giocatore = agent;
         });
         g.frames(1);
       },
       [](WorldGame& g) { EXPECT_EQ(g->find(kCharacterName)->worldPosition(), glm::vec3(0, 42, 42)); }},
      {"a taken block saves over a damaged position", "PosizioneZ",
       [](WorldGame& g) {
         g.start("Mondo", [](Engine& e) {
           e.createNode(kCharacterName).transform.position = {1, 2, 3};
           e.createNode("Blocco40").add<SalvataggioBlocco>().setEnabled(false);
         });
         g.frames(1);
         g->find("Blocco40")->get<SalvataggioBlocco>()->setEnabled(true);
       },
       [](WorldGame& g) {
         EXPECT_EQ(g.readInt("Blocco40", "Presenza"), 0);
         EXPECT_FLOAT_EQ(g.store().openForReading("PosizioneZ").readFloat("Z"), 3.0f);
       }},
      {"a taken block whose own root is damaged", "Blocco40",
       [](WorldGame& g) {
         g.start("Mondo", [](Engine& e) {
           e.createNode(kCharacterName).transform.position = {1, 2, 3};
           e.createNode("Blocco40").add<SalvataggioBlocco>().setEnabled(false);
         });
         g.frames(1);
         g->find("Blocco40")->get<SalvataggioBlocco>()->setEnabled(true);
       },
       [](WorldGame& g) {
         EXPECT_EQ(g.readInt("Blocco40", "Presenza"), 0);
         EXPECT_FLOAT_EQ(g.store().openForReading("PosizioneX").readFloat("X"), 1.0f);
       }},
      {"the menu's total shows 0", "VariabilePunteggio",
       [](WorldGame& g) {
         g.start("Menu", [](Engine& e) {
           Node& n = e.createNode("Totale");
           n.add<Text>().text = "?";
           n.add<Punteggi>();
         });
         g.frames(1);
       },
       [](WorldGame& g) {
         EXPECT_EQ(g->find("Totale")->get<Text>()->text, "0");
         EXPECT_EQ(g.readInt("VariabilePunteggio", "PunteggioSalvato"), 0);
       }},
      {"the menu's total before any progress", "VariabilePunteggio",
       [](WorldGame& g) {
         noBlockTaken(g, "");
         g.start("Menu", [](Engine& e) { e.createNode("Totale").add<Punteggi>(); });
         g.frames(1);
       },
       [](WorldGame& g) { EXPECT_EQ(g.readInt("VariabilePunteggio", "PunteggioSalvato"), 0); }},
      {"a reset writes a new journey all the same", "Blocco30",
       [](WorldGame& g) {
         g.start("Reset", [](Engine& e) {
           auto& reset = e.createNode("Reset").add<ResetSalvataggi>();
           for (int n = 0; n <= keys::lastBlock; ++n) reset.Blocco.push_back(e.createNode(keys::blockRoot(n)));
         });
         g.frames(1);
       },
       [](WorldGame& g) {
         for (int n : {1, 30, 31}) EXPECT_EQ(g.readInt(keys::blockRoot(n), "Presenza"), 1) << n;
         EXPECT_EQ(g.loaded, std::vector<int>{scenes::kMenu});
       }},
      {"the end of the journey writes a new one all the same", "PosizioneY",
       [](WorldGame& g) {
         g.start("FineViaggio", [](Engine& e) { e.createNode("Fine").add<FineGioco>(); });
         g.frames(1);
       },
       [](WorldGame& g) {
         EXPECT_FLOAT_EQ(g.store().openForReading("PosizioneY").readFloat("Y"), 0.0f);
         EXPECT_EQ(g.loaded, std::vector<int>{scenes::kMenu});
       }},
  };
  for (const Case& c : cases) {
    for (const Damage& d : kDamage) {
      SCOPED_TRACE(std::string(c.what) + ", " + d.what);
      WorldGame g;
      journeyUnderWay(g);
      fs::remove(rootFile(g, c.damaged));
      d.plant(rootFile(g, c.damaged));
      c.play(g);
      // The store names the file it cannot read; nothing else goes wrong.
      for (const LogLine& line : g.log().lines)
        if (line.level == LogLevel::Error)
          EXPECT_NE(line.text.find(rootFile(g, c.damaged).string() + " cannot be read"), std::string::npos)
              << line.text;
      const fs::path aside = SaveStore::folderIn(g.dataDir()) / (c.damaged + ".json.corrupt");
      EXPECT_TRUE(fs::exists(aside));
      EXPECT_TRUE(g.log().contains(LogLevel::Warning, aside.filename().string()));
      EXPECT_TRUE(fs::is_regular_file(rootFile(g, c.damaged)));
      EXPECT_NO_THROW(c.check(g));
    }
  }
}

namespace {
std::vector<fs::path> previousJourneys(WorldGame& g) {
  std::vector<fs::path> out;
  for (auto& e : fs::directory_iterator(SaveStore::folderIn(g.dataDir())))
    if (e.is_directory() && e.path().filename().string().starts_with("previous-journey-")) out.push_back(e.path());
  return out;
}
bool shown(WorldGame& g, std::string_view block) {
  for (const auto& root : g->roots())
    if (root->name() == block) return root->activeSelf();
  ADD_FAILURE() << "no " << block;
  return false;
}
// Returns what the menu's total showed.
std::string menuThenWorld(WorldGame& g) {
  g.start("Menu", [](Engine& e) {
    Node& n = e.createNode("Totale");
    n.add<Text>().text = "?";
    n.add<Punteggi>();
  });
  g.frames(1);
  std::string total = g->find("Totale")->get<Text>()->text;
  g.start("Mondo", [](Engine& e) {
    for (int n = 1; n <= keys::lastBlock; ++n) {
      Node& b = e.createNode(keys::blockRoot(n));
      e.createNode("Caricatore" + std::to_string(n)).add<CaricamentoBlocchi>().Blocco = b;
    }
  });
  g.frames(1);
  return total;
}
}  // namespace

// Without the preference that records progress (a lost or damaged preference
// file) while the block roots show blocks taken, the preference is written again
// from them and the journey goes on: the menu shows its points, the world its
// blocks. Points made before the first block are zeroed, as on any device.
TEST(DamagedRoots, ALostProgressPreferenceIsWrittenAgainFromTheBlockRoots) {
  struct Case {
    const char* what;
    std::function<void(Preferences&)> lose;
  };
  const Case cases[] = {
      {"the key removed", [](Preferences& p) { p.remove("Avvio"); }},
      {"every preference lost", [](Preferences& p) { p.removeAll(); }},
      {"a text in its place", [](Preferences& p) { p.setText("Avvio", "6"); }},
      {"0 in its place", [](Preferences& p) { p.setInt("Avvio", 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorldGame g;
    journeyUnderWay(g);
    c.lose(g.prefs());
    EXPECT_EQ(menuThenWorld(g), "500");
    EXPECT_EQ(g.readInt("VariabilePunteggio", "PunteggioSalvato"), 500);
    EXPECT_EQ(g.readInt("Blocco1", "Presenza"), 0);
    EXPECT_FALSE(shown(g, "Blocco30"));
    EXPECT_TRUE(shown(g, "Blocco31"));
    EXPECT_EQ(g.prefs().getInt("Avvio"), 6);
    EXPECT_EQ(g.log().count("30 blocks are taken: it is written again"), 1u);
    EXPECT_TRUE(previousJourneys(g).empty());
  }
  WorldGame g;  // a quiz played before the first block
  g.writeBlocks(1);
  g.writeInt("VariabilePunteggio", "PunteggioSalvato", 250);
  menuThenWorld(g);
  EXPECT_EQ(g.readInt("VariabilePunteggio", "PunteggioSalvato"), 0);
  EXPECT_EQ(g.prefs().getInt("Avvio"), 0);
  EXPECT_TRUE(previousJourneys(g).empty());
}
