// The first start writes a new journey once per installation.
#include <gtest/gtest.h>

#include <filesystem>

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
  // The 20th root's commit fails: its rename is call 20 x 5 (create, write, sync, rename, folder sync).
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
