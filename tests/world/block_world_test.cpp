// The world's progress: blocks shown by their saved presence, the counter, a
// taken block's save and the character put back where it stood.
#include "world/block_world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/state_machine.h"
#include "engine/ui/ui.h"
#include "tests/world/world_fixture.h"

using namespace cc;
using cc::testing::WorldGame;

namespace {

// Blocks "Blocco1" ... "Blocco100" under "Blocchi" (which loads them), the
// character, its restore and the counter, whose text the scene sets to "?".
void miniWorld(Engine& e) {
  Node& blocks = e.createNode("Blocchi");
  for (int n = 1; n <= keys::lastBlock; ++n) {
    Node& b = e.createNode(keys::blockRoot(n), &blocks);
    b.add<CuboPresenza>();
    b.add<StateMachine>();
    b.add<SalvataggioBlocco>().setEnabled(false);
    blocks.add<CaricamentoBlocchi>().Blocco = b;
  }
  Node& agent = e.createNode(kCharacterName);
  e.createNode("Ripristino").add<CaricamentoPlayer>().Giocatore = agent;
  Node& counter = e.createNode("Contatore");
  counter.add<Text>().text = "?";
  counter.add<CubiConteggio>();
}

struct World {
  explicit World(WorldGame& g) : g(g) {
    g.start("Mondo", miniWorld);
    g.frames(1);
  }
  bool shown(int n) { return g->find("Blocchi")->child(keys::blockRoot(n))->activeSelf(); }
  std::string counter() { return g->find("Contatore")->get<Text>()->text; }
  WorldGame& g;
};

void saveProgress(WorldGame& g) { g.prefs().setInt("Avvio", 6); }
void zeroPosition(WorldGame& g) {
  for (auto k : {keys::posizioneX, keys::posizioneY, keys::posizioneZ}) g.writeInt(k.root, k.key, 0);
}

}  // namespace

TEST(BlockWorld, TheCounterCountsOnlyBlocksHoldingOneOnceProgressExists) {
  struct Case {
    const char* name;
    bool progress;
    std::vector<std::pair<int, int32_t>> roots;  // over all roots holding 1
    std::string shows;
  };
  const Case cases[] = {
      {"no progress yet: 100 whatever the roots hold", false, {{40, 2}}, "100"},
      // Only a lost preference file leaves blocks taken without progress recorded: the roots count.
      {"no progress recorded, yet three taken", false, {{1, 0}, {2, 0}, {77, 0}}, "97"},
      {"three taken, one holding 2", true, {{1, 0}, {2, 0}, {77, 0}, {40, 2}}, "96"},
      {"block 0 is not counted", true, {{0, 0}}, "100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorldGame g;
    g.writeBlocks(1);
    for (auto [n, v] : c.roots) g.writeInt(keys::blockRoot(n), "Presenza", v);
    if (c.progress) saveProgress(g);
    World w(g);
    EXPECT_EQ(w.counter(), c.shows);
    g.frames(1);
    EXPECT_TRUE(g.loaded.empty());
  }
}

TEST(BlockWorld, EnteringAWorldWithNoBlockLeftEndsTheJourneyAtOnce) {
  WorldGame g;
  g.writeBlocks(0);
  saveProgress(g);
  g.start("Mondo", miniWorld);
  g.frames(1);
  EXPECT_EQ(g.loaded, std::vector<int>{scenes::kEndOfJourney});  // at the end of the first frame
}

// A deleted block file is a block still to take: written present again, with a
// warning, and counted, so the journey can still end.
TEST(BlockWorld, AMissingBlockRootIsABlockStillToTake) {
  for (const char* missing : {"the file", "the key"}) {
    SCOPED_TRACE(missing);
    WorldGame g;
    g.writeBlocks(1);
    g.writeInt("Blocco3", "Presenza", 0);
    saveProgress(g);
    zeroPosition(g);
    std::filesystem::remove(SaveStore::folderIn(g.dataDir()) / "Blocco50.json");
    if (std::string(missing) == "the key") g.writeInt("Blocco50", "Altro", 1);
    World w(g);
    EXPECT_FALSE(g.loggedError("Root does not exist"));
    EXPECT_EQ(w.counter(), "99");
    EXPECT_TRUE(g.log().contains(LogLevel::Warning, "\"Blocco50\" was missing"));
    EXPECT_EQ(g.readInt("Blocco50", "Presenza"), 1);
    EXPECT_TRUE(w.shown(50));
    EXPECT_FALSE(w.shown(3));
    EXPECT_TRUE(g.loaded.empty());
  }
}

TEST(BlockWorld, BlocksShowByTheirPresence) {
  struct Case {
    bool progress;
    int32_t stored;
    bool placedActive;
    bool shown;
    int32_t storedAfter;
  };
  const Case cases[] = {
      {false, 2, false, true, 1},  // before any progress a block is written present
      {false, 0, true, false, 0},  // taken: progress was recorded, and the record was lost
      {true, 0, true, false, 0},   // taken
      {true, 1, false, true, 1},   // present
      {true, 2, true, true, 2},    // neither: as placed
      {true, 2, false, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.progress << " " << c.stored << " " << c.placedActive);
    WorldGame g;
    g.writeInt("Blocco9", "Presenza", c.stored);
    if (c.progress) saveProgress(g);
    g.start("Mondo", [&](Engine& e) {
      Node& b = e.createNode("Blocco9");
      b.setActive(c.placedActive);
      e.createNode("Caricatore").add<CaricamentoBlocchi>().Blocco = b;
    });
    g.frames(1);
    EXPECT_EQ(g->roots()[0]->activeSelf(), c.shown);  // the block, first of the roots
    EXPECT_EQ(g.readInt("Blocco9", "Presenza"), c.storedAfter);
  }
}

TEST(BlockWorld, ATakenBlockSavesItselfThenWhereTheCharacterStands) {
  WorldGame g;
  g.writeBlocks(1);
  saveProgress(g);
  zeroPosition(g);
  World w(g);
  g->find(kCharacterName)->setWorldPosition({12.5f, 1.0f, -3.25f});
  g->find("Blocchi/Blocco7")->get<SalvataggioBlocco>()->setEnabled(true);  // acts at once
  EXPECT_EQ(g.readInt("Blocco7", "Presenza"), 0);
  EXPECT_FLOAT_EQ(g.store().openForReading("PosizioneX").readFloat("X"), 12.5f);
  EXPECT_FLOAT_EQ(g.store().openForReading("PosizioneZ").readFloat("Z"), -3.25f);
  EXPECT_EQ(Preferences(Preferences::fileIn(g.dataDir()), g->log()).getInt("Avvio"), 6);  // flushed to disk
  EXPECT_EQ(g->find("Blocchi/Blocco7")->get<SalvataggioBlocco>()->Blocco.get(),
            g->find("Blocchi/Blocco7")->get<StateMachine>());

  // The next entry puts the character back there.
  World again(g);
  EXPECT_EQ(g->find(kCharacterName)->worldPosition(), glm::vec3(12.5f, 1.0f, -3.25f));
  EXPECT_FALSE(again.shown(7));
  EXPECT_EQ(again.counter(), "99");
}

namespace {
// Fails creating the position files: the commits after the block's.
class NoPositionDisk : public SystemDisk {
 public:
  std::error_code create(const std::filesystem::path& path, int& fd) override {
    if (path.filename().string().starts_with("Posizione")) return std::make_error_code(std::errc::io_error);
    return SystemDisk::create(path, fd);
  }
};
}  // namespace

namespace {
// Records the files that commits put in place, in order.
class RecordingDisk : public SystemDisk {
 public:
  std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    placed.push_back(to.stem().string());
    return SystemDisk::rename(from, to);
  }
  std::vector<std::string> placed;
};
}  // namespace

TEST(BlockWorld, TheBlocksRootIsCommittedBeforeThePositionRoots) {
  WorldGame g;
  g.writeBlocks(1);
  zeroPosition(g);
  auto disk = std::make_shared<RecordingDisk>();
  g->provide(std::make_unique<SaveStore>(SaveStore::folderIn(g.dataDir()), disk));
  World w(g);
  disk->placed.clear();
  g->find("Blocchi/Blocco7")->get<SalvataggioBlocco>()->setEnabled(true);
  EXPECT_EQ(disk->placed, (std::vector<std::string>{"Blocco7", "PosizioneX", "PosizioneY", "PosizioneZ"}));
}

TEST(BlockWorld, AFailureWhileStoringThePositionLeavesTheBlockTaken) {
  WorldGame g;
  g.writeBlocks(1);
  zeroPosition(g);
  g->provide(std::make_unique<SaveStore>(SaveStore::folderIn(g.dataDir()), std::make_shared<NoPositionDisk>()));
  World w(g);
  g->find("Blocchi/Blocco7")->get<SalvataggioBlocco>()->setEnabled(true);
  EXPECT_TRUE(g.loggedError("Failed to write to file"));
  EXPECT_EQ(g.readInt("Blocco7", "Presenza"), 0);
  EXPECT_EQ(g.prefs().getInt("Avvio"), 6);
  EXPECT_FLOAT_EQ(g.store().openForReading("PosizioneX").readFloat("X"), 0.0f);
  g.frames(3);  // the world plays on
}

TEST(BlockWorld, WithoutTheCharacterATakenBlockWritesNothing) {
  WorldGame g;
  g.writeBlocks(1);
  g.start("Mondo", [](Engine& e) { e.createNode("Blocco7").add<SalvataggioBlocco>().setEnabled(false); });
  g.frames(1);
  g->find("Blocco7")->get<SalvataggioBlocco>()->setEnabled(true);
  EXPECT_TRUE(g.loggedError("ECM_Agent"));
  EXPECT_EQ(g.readInt("Blocco7", "Presenza"), 1);
  EXPECT_EQ(g.prefs().getInt("Avvio"), 0);
}

TEST(BlockWorld, WithoutASavedPositionTheCharacterStaysWhereTheScenePutIt) {
  WorldGame g;
  g.writeBlocks(1);
  g.start("Mondo", [](Engine& e) {
    Node& agent = e.createNode(kCharacterName);
    agent.transform.position = {4, 0, 4};
    e.createNode("Ripristino").add<CaricamentoPlayer>().Giocatore = agent;
  });
  g.frames(1);
  EXPECT_TRUE(g.loggedError("Root does not exist"));
  EXPECT_EQ(g->find(kCharacterName)->worldPosition(), glm::vec3(4, 0, 4));
}

// A saved position no block stands near (a huge but finite number) is damage:
// kept aside, and the character starts from the origin. One beyond a float's
// range cannot be read: that coordinate alone starts again from 0, as any damage.
TEST(BlockWorld, APositionOutsideTheWorldIsKeptAsideAndTheCharacterStartsFromTheOrigin) {
  struct Case {
    const char* root;
    const char* json;
    glm::vec3 startsAt;
    bool keptAside;
  };
  const Case cases[] = {
      {"PosizioneX", R"({"X":1e23})", {0, 0, 0}, true},
      {"PosizioneY", R"({"Y":3.4e38})", {0, 0, 0}, true},
      {"PosizioneZ", R"({"Z":9223372036854775807})", {0, 0, 0}, true},
      {"PosizioneX", R"({"X":-1e5})", {0, 0, 0}, true},
      {"PosizioneZ", R"({"Z":1e39})", {3, 3, 0}, true},
      {"PosizioneX", R"({"X":-60.5})", {-60.5f, 3, 3}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    WorldGame g;
    for (auto k : {keys::posizioneX, keys::posizioneY, keys::posizioneZ}) g.writeInt(k.root, k.key, 3);
    std::ofstream(SaveStore::folderIn(g.dataDir()) / (std::string(c.root) + ".json"), std::ios::binary) << c.json;
    g.start("Mondo", [](Engine& e) {
      Node& agent = e.createNode(kCharacterName);
      agent.transform.position = {4, 0, 4};
      e.createNode("Ripristino").add<CaricamentoPlayer>().Giocatore = agent;
    });
    g.frames(1);
    EXPECT_EQ(g->find(kCharacterName)->worldPosition(), c.startsAt);
    EXPECT_EQ(std::filesystem::exists(SaveStore::folderIn(g.dataDir()) / (std::string(c.root) + ".json.corrupt")),
              c.keptAside);
    // The next entry starts where this one did.
    const glm::vec3 stored{g.store().openForReading("PosizioneX").readFloat("X"),
                           g.store().openForReading("PosizioneY").readFloat("Y"),
                           g.store().openForReading("PosizioneZ").readFloat("Z")};
    EXPECT_EQ(stored, c.startsAt);
  }
}
