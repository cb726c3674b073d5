// Every kind of damage to every file of the data folder that a journey lives
// in, one at a time, beside a journey under way (blocks 1 to 30 taken, 500
// points, the character at (42, 42, 42)): the game starts, shows the menu's total
// and enters the world, and the journey goes on. What was damaged is repaired
// or kept aside; nothing else of the journey changes, and no journey starts again.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/store/preferences.h"
#include "engine/store/save_store.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"
#include "world/block_world.h"
#include "world/end_of_journey.h"
#include "world/journey_state.h"
#include "world/keys.h"

using namespace cc;

namespace {
namespace fs = std::filesystem;

void writeBytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

void journeyUnderWay(const fs::path& data) {
  const fs::path save = SaveStore::folderIn(data);
  fs::create_directories(save);
  writeBytes(save / "PrimoLogin.json", R"({"PrimoLogin":1})");
  for (int n = keys::firstBlock; n <= keys::lastBlock; ++n)
    writeBytes(save / (keys::blockRoot(n) + ".json"), n >= 1 && n <= 30 ? R"({"Presenza":0})" : R"({"Presenza":1})");
  for (const char* c : {"X", "Y", "Z"})
    writeBytes(save / ("Posizione" + std::string(c) + ".json"), "{\"" + std::string(c) + "\":42}");
  writeBytes(save / "VariabilePunteggio.json", R"({"PunteggioSalvato":500})");
  writeBytes(Preferences::fileIn(data), R"({"Avvio":6,"ToggleSuono":1})");
}

struct Damage {
  const char* what;
  std::function<void(const fs::path&, const std::string& key)> plant;  // the file is gone when it is called
};
const Damage kDamage[] = {
    {"deleted", [](const fs::path&, const std::string&) {}},
    {"empty", [](const fs::path& p, const std::string&) { writeBytes(p, ""); }},
    {"cut short", [](const fs::path& p, const std::string& k) { writeBytes(p, "{\"" + k + "\":"); }},
    {"garbage", [](const fs::path& p, const std::string&) { writeBytes(p, "\x01\x02\xff not json"); }},
    {"not UTF-8", [](const fs::path& p, const std::string& k) { writeBytes(p, "{\"" + k + "\":1,\"n\":\"\xc3(\"}"); }},
    {"a list", [](const fs::path& p, const std::string&) { writeBytes(p, "[1,2]"); }},
    {"its key missing", [](const fs::path& p, const std::string&) { writeBytes(p, "{}"); }},
    {"a text for its number",
     [](const fs::path& p, const std::string& k) { writeBytes(p, "{\"" + k + "\":\"uno\"}"); }},
    {"a huge number", [](const fs::path& p, const std::string& k) { writeBytes(p, "{\"" + k + "\":1e23}"); }},
    {"nested too deep",
     [](const fs::path& p, const std::string&) { writeBytes(p, std::string(5000, '[') + std::string(5000, ']')); }},
    {"a folder", [](const fs::path& p, const std::string&) { fs::create_directory(p); }},
    {"a pipe", [](const fs::path& p, const std::string&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    {"a dangling link", [](const fs::path& p, const std::string&) { fs::create_symlink(p.string() + ".nowhere", p); }},
    {"a looping link", [](const fs::path& p, const std::string&) { fs::create_symlink(p, p); }},
    {"a link to /dev/zero", [](const fs::path& p, const std::string&) { fs::create_symlink("/dev/zero", p); }},
};

struct File {
  std::string name;  // inside the data folder
  std::string key;   // the key it holds
};
const File kFiles[] = {
    {"preferences.json", "Avvio"},      {"save/PrimoLogin.json", "PrimoLogin"},
    {"save/PosizioneX.json", "X"},      {"save/PosizioneY.json", "Y"},
    {"save/PosizioneZ.json", "Z"},      {"save/VariabilePunteggio.json", "PunteggioSalvato"},
    {"save/Blocco0.json", "Presenza"},  {"save/Blocco1.json", "Presenza"},
    {"save/Blocco31.json", "Presenza"}, {"save/Blocco100.json", "Presenza"},
};

// The boot scene, the menu's total, the world: what each start of the game reads.
struct WhatItShowed {
  std::string total;
  std::string counter;
  glm::vec3 standing{};
};
WhatItShowed play(cc::testing::TestGame& g) {
  WhatItShowed r;
  g.loadScene("Avvio", [](Engine& e) { e.createNode("PrimoLogin").add<PrimoLogin>(); });
  g.frames(2);
  g.loadScene("Menu", [](Engine& e) {
    Node& n = e.createNode("Totale");
    n.add<Text>().text = "?";
    n.add<Punteggi>();
  });
  g.frames(1);
  r.total = g->find("Totale")->get<Text>()->text;
  g.loadScene("Mondo", [](Engine& e) {
    Node& blocks = e.createNode("Blocchi");
    for (int n = 1; n <= keys::lastBlock; ++n)
      blocks.add<CaricamentoBlocchi>().Blocco = e.createNode(keys::blockRoot(n), &blocks);
    Node& agent = e.createNode(kCharacterName);
    e.createNode("Ripristino").add<CaricamentoPlayer>().Giocatore = agent;
    Node& counter = e.createNode("Contatore");
    counter.add<Text>().text = "?";
    counter.add<CubiConteggio>();
  });
  g.frames(1);
  r.counter = g->find("Contatore")->get<Text>()->text;
  r.standing = g->find(kCharacterName)->worldPosition();
  return r;
}

}  // namespace

TEST(DamageMatrix, NoJourneyStartsAgainWhileItsBlockRootsCanBeRead) {
  for (const File& f : kFiles) {
    for (const Damage& d : kDamage) {
      SCOPED_TRACE(f.name + ", " + d.what);
      cc::testing::TempDir dir;
      journeyUnderWay(dir.path());
      const fs::path file = dir.path() / f.name;
      fs::remove(file);
      d.plant(file, f.key);

      WhatItShowed run;
      {
        cc::testing::TestGame g({.dataDir = dir.path()});
        run = play(g);
        SaveStore& store = g->service<SaveStore>();
        const bool block1 = f.name == "save/Blocco1.json";
        const bool total = f.name == "save/VariabilePunteggio.json";
        const bool position = f.name.starts_with("save/Posizione");

        // Damage to a taken block's root makes that one block present again; nothing else changes.
        EXPECT_EQ(run.counter, block1 ? "71" : "70");
        for (int n = 1; n <= keys::lastBlock; ++n)
          if (n != 1 || !block1)
            ASSERT_EQ(store.openForReading(keys::blockRoot(n)).readInt(keys::presenza), n <= 30 ? 0 : 1) << n;
        if (!total) {
          EXPECT_EQ(run.total, "500");
          EXPECT_EQ(store.openForReading("VariabilePunteggio").readInt("PunteggioSalvato"), 500);
        }
        if (!position) EXPECT_EQ(run.standing, glm::vec3(42, 42, 42));
        EXPECT_EQ(store.openForReading("PrimoLogin").readInt("PrimoLogin"), 1);
        EXPECT_EQ(g->service<Preferences>().getInt("Avvio"), 6);
        for (const auto& entry : fs::directory_iterator(SaveStore::folderIn(dir.path())))
          EXPECT_FALSE(entry.path().filename().string().starts_with("previous-journey-")) << entry.path();
      }

      // Started again (one game at a time on a data folder), the game finds the same journey.
      cc::testing::TestGame again({.dataDir = dir.path()});
      const WhatItShowed next = play(again);
      EXPECT_EQ(next.counter, run.counter);
      EXPECT_EQ(next.total, run.total);
    }
  }
}
