// The first start writes a new journey once per installation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/store/save_store.h"
#include "engine/testing/failing_disk.h"
#include "engine/testing/test_game.h"
#include "world/journey_state.h"
#include "world/keys.h"

using namespace cc;
using cc::testing::TestGame;

namespace {
size_t rootFiles(const std::filesystem::path& dataDir) {
  auto folder = SaveStore::folderIn(dataDir);
  if (!std::filesystem::exists(folder)) return 0;
  size_t n = 0;
  for (auto& f : std::filesystem::directory_iterator(folder)) n += f.path().extension() == ".json";
  return n;
}
void startOnce(TestGame& g) {
  g.loadScene("Boot", [](Engine& e) { e.createNode("PrimoLogin").add<PrimoLogin>(); });
}
}  // namespace

TEST(FirstStart, AFreshInstallationGetsTheWholeJourneyOnce) {
  TestGame g;
  startOnce(g);
  EXPECT_EQ(rootFiles(g.dataDir()), 106u);
  SaveStore& store = g->service<SaveStore>();
  EXPECT_EQ(store.openForReading("PrimoLogin").readInt("PrimoLogin"), 1);
  EXPECT_EQ(store.openForReading("VariabilePunteggio").readInt("PunteggioSalvato"), 0);
  EXPECT_FLOAT_EQ(store.openForReading("PosizioneY").readFloat("Y"), 0.0f);
  for (int n : {0, 57, 100}) EXPECT_EQ(store.openForReading(keys::blockRoot(n)).readInt("Presenza"), 1);

  // Progress made since then survives the next start.
  SaveRoot total = store.openForWriting("VariabilePunteggio");
  total.writeInt("PunteggioSalvato", 250);
  store.commit(total);
  startOnce(g);
  EXPECT_EQ(store.openForReading("VariabilePunteggio").readInt("PunteggioSalvato"), 250);
}

TEST(FirstStart, AMarkerOtherThanOneStartsAgain) {
  TestGame g;
  SaveStore& store = g->service<SaveStore>();
  SaveRoot marker = store.openForWriting("PrimoLogin");
  marker.writeInt("PrimoLogin", 0);
  store.commit(marker);
  startOnce(g);
  EXPECT_EQ(rootFiles(g.dataDir()), 106u);
  EXPECT_EQ(store.openForReading("PrimoLogin").readInt("PrimoLogin"), 1);
}

TEST(FirstStart, AFailedCommitLeavesTheMarkerUnsetSoTheNextStartFinishesTheJob) {
  TestGame g;
  auto folder = SaveStore::folderIn(g.dataDir());
  // A disk call in the middle of the journey's batch fails (the 30th root's create).
  auto disk = std::make_shared<cc::testing::FailingDisk>(60);
  g->provide(std::make_unique<SaveStore>(folder, disk));
  startOnce(g);
  EXPECT_TRUE(g.loggedError("Failed to write to file"));
  EXPECT_THROW(g->service<SaveStore>().openForReading("PrimoLogin"), StoreError);

  g->provide(std::make_unique<SaveStore>(folder));
  startOnce(g);
  EXPECT_EQ(rootFiles(g.dataDir()), 106u);
  EXPECT_EQ(g->service<SaveStore>().openForReading("PrimoLogin").readInt("PrimoLogin"), 1);
}

namespace {
namespace fs = std::filesystem;

void plantRoot(TestGame& g, const std::string& root, const std::string& bytes) {
  fs::create_directories(SaveStore::folderIn(g.dataDir()));
  std::ofstream(SaveStore::folderIn(g.dataDir()) / (root + ".json"), std::ios::binary) << bytes;
}
std::string fileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
std::vector<fs::path> previousJourneys(TestGame& g) {
  std::vector<fs::path> out;
  for (auto& e : fs::directory_iterator(SaveStore::folderIn(g.dataDir())))
    if (e.is_directory() && e.path().filename().string().starts_with("previous-journey-")) out.push_back(e.path());
  return out;
}
void takeBlockAndScore(SaveStore& store) {
  SaveRoot total = store.openForWriting("VariabilePunteggio");
  total.writeInt("PunteggioSalvato", 250);
  store.commit(total);
  SaveRoot block = store.openForWriting("Blocco7");
  block.writeInt("Presenza", 0);
  store.commit(block);
}
}  // namespace

// A marker that is lost, damaged or says "start again" beside a journey under way
// (a block taken, points made) is written again and the journey goes on; a damaged
// one is kept aside first.
TEST(FirstStart, AMarkerLostBesideAJourneyUnderWayIsWrittenAgain) {
  struct Case {
    const char* what;
    std::function<void(TestGame&)> damage;
    bool keptAside;
  };
  const auto plant = [](std::string bytes) { return [=](TestGame& g) { plantRoot(g, "PrimoLogin", bytes); }; };
  const Case cases[] = {
      {"an empty marker", plant(""), true},
      {"a garbage marker", plant("{\"Primo"), true},
      {"a marker holding 0", plant("{\"PrimoLogin\":0}"), false},
      {"a marker holding a word", plant("{\"PrimoLogin\":\"sì\"}"), false},
      {"a marker without its key", plant("{}"), false},
      {"no marker", [](TestGame& g) { fs::remove(SaveStore::folderIn(g.dataDir()) / "PrimoLogin.json"); }, false},
      {"a folder", [](TestGame& g) { fs::create_directory(SaveStore::folderIn(g.dataDir()) / "PrimoLogin.json"); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestGame g;
    startOnce(g);
    SaveStore& store = g->service<SaveStore>();
    takeBlockAndScore(store);
    fs::remove(SaveStore::folderIn(g.dataDir()) / "PrimoLogin.json");
    c.damage(g);
    startOnce(g);

    EXPECT_EQ(store.openForReading("VariabilePunteggio").readInt("PunteggioSalvato"), 250);  // the journey goes on
    EXPECT_EQ(store.openForReading("Blocco7").readInt("Presenza"), 0);
    EXPECT_EQ(store.openForReading("PrimoLogin").readInt("PrimoLogin"), 1);
    EXPECT_TRUE(previousJourneys(g).empty());
    EXPECT_TRUE(g.log().contains(LogLevel::Warning, "yet the journey is under way"));
    EXPECT_EQ(fs::exists(SaveStore::folderIn(g.dataDir()) / "PrimoLogin.json.corrupt"), c.keptAside);
  }
}

// With no journey under way, a marker that says "start again" or cannot be read
// starts a new journey, and the roots it writes over are kept whole in a folder of their own.
TEST(FirstStart, TheJourneyItWritesOverIsKeptAside) {
  TestGame g;
  startOnce(g);
  SaveStore& store = g->service<SaveStore>();
  plantRoot(g, "Blocco7", R"({"Presenza":2})");
  plantRoot(g, "PrimoLogin", "{\"Primo");
  startOnce(g);

  EXPECT_EQ(store.openForReading("Blocco7").readInt("Presenza"), 1);  // a new journey
  EXPECT_EQ(store.openForReading("PrimoLogin").readInt("PrimoLogin"), 1);
  auto kept = previousJourneys(g);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_TRUE(g.log().contains(LogLevel::Warning, kept[0].string()));
  EXPECT_EQ(fileText(kept[0] / "Blocco7.json"), R"({"Presenza":2})");
  EXPECT_EQ(fileText(kept[0] / "PrimoLogin.json"), "{\"Primo");
  EXPECT_TRUE(fs::exists(SaveStore::folderIn(g.dataDir()) / "PrimoLogin.json.corrupt"));
  EXPECT_EQ(rootFiles(g.dataDir()), 106u);

  // A fresh installation has nothing to keep.
  TestGame fresh;
  startOnce(fresh);
  EXPECT_TRUE(previousJourneys(fresh).empty());
}

// Once the journey is under way, a root that cannot be read is kept aside and
// starts again from its new-journey value; the others are left as they are.
TEST(FirstStart, ADamagedJourneyRootStartsAgainFromItsNewJourneyValue) {
  struct Case {
    const char* what;
    std::function<void(TestGame&)> damage;
  };
  const auto plant = [](std::string bytes) { return [=](TestGame& g) { plantRoot(g, "VariabilePunteggio", bytes); }; };
  const Case cases[] = {
      {"truncated", plant(R"({"PunteggioSalvato":2)")},
      {"garbage", plant("\x01\x02garbage")},
      {"NaN", plant(R"({"PunteggioSalvato":NaN})")},
      {"out of range", plant(R"({"PunteggioSalvato":1e40})")},
      {"not UTF-8", plant("{\"PunteggioSalvato\":5,\"n\":\"\xc3(\"}")},
      {"a folder",
       [](TestGame& g) { fs::create_directories(SaveStore::folderIn(g.dataDir()) / "VariabilePunteggio.json"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestGame g;
    startOnce(g);
    SaveStore& store = g->service<SaveStore>();
    takeBlockAndScore(store);
    fs::remove(SaveStore::folderIn(g.dataDir()) / "VariabilePunteggio.json");
    c.damage(g);
    startOnce(g);
    EXPECT_EQ(store.openForReading("VariabilePunteggio").readInt("PunteggioSalvato"), 0);
    EXPECT_EQ(store.openForReading("Blocco7").readInt("Presenza"), 0);  // the journey goes on
    EXPECT_TRUE(fs::exists(SaveStore::folderIn(g.dataDir()) / "VariabilePunteggio.json.corrupt"));
    EXPECT_TRUE(g.log().contains(LogLevel::Warning, "kept aside as VariabilePunteggio.json.corrupt"));
    EXPECT_TRUE(previousJourneys(g).empty());
  }
}
