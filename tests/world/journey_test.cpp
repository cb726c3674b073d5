// A new journey: the reset (with the online record) and the end of the
// journey, and the running total shown in the menu.
#include <gtest/gtest.h>

#include <deque>

#include "engine/testing/failing_disk.h"
#include "engine/ui/ui.h"
#include "platform/cloud/cloud.h"
#include "tests/world/world_fixture.h"
#include "world/block_world.h"
#include "world/end_of_journey.h"
#include "world/reset_salvataggi.h"

using namespace cc;
using cc::testing::WorldGame;

namespace {

// A cloud with one signed-in user whose sets are recorded and fail on demand;
// completions run when the test delivers them.
class FakeCloud : public CloudService {
 public:
  std::optional<CloudUser> user;
  bool failSets = false;
  std::vector<std::pair<std::string, CloudValue>> sets;
  std::deque<std::function<void()>> pending;

  std::optional<CloudUser> currentUser() const override { return user; }
  void signIn(Credential, SignInDone) override {}
  void signOut() override { user.reset(); }
  void set(const CloudPath& path, CloudValue value, CloudDone done) override {
    sets.emplace_back(path.text(), value);
    CloudResult r;
    if (failSets) r = {CloudStatus::StorageFailed, "offline"};
    pending.push_back([done, r] {
      if (done) done(r);
    });
  }
  void add(const CloudPath&, CloudValue, CloudAddDone) override {}
  void read(const CloudPath&, CloudReadDone) override {}
  void read(const CloudQuery&, CloudReadDone) override {}
  void waitUntilIdle() override {}
  void deliverAll() {
    while (!pending.empty()) {
      auto fn = std::move(pending.front());
      pending.pop_front();
      fn();
    }
  }

 protected:
  void deliver(std::function<void()> fn) override { pending.push_back(std::move(fn)); }
};

void resetScene(Engine& e) {
  auto& reset = e.createNode("Reset").add<ResetSalvataggi>();
  for (int n = 0; n <= keys::lastBlock; ++n) reset.Blocco.push_back(e.createNode(keys::blockRoot(n)));
}

// A journey under way: blocks 1 to 30 taken, points scored, the character away from the origin.
void journeyUnderWay(WorldGame& g) {
  g.writeBlocks(1);
  for (int n = 1; n <= 30; ++n) g.writeInt(keys::blockRoot(n), "Presenza", 0);
  g.prefs().setInt("Avvio", 6);
  SaveRoot total = g.store().openForWriting("VariabilePunteggio");
  total.writeFloat("PunteggioSalvato", 1234.5f);
  g.store().commit(total);
  for (auto k : {keys::posizioneX, keys::posizioneY, keys::posizioneZ}) {
    SaveRoot r = g.store().openForWriting(k.root);
    r.writeFloat(k.key, 42.0f);
    g.store().commit(r);
  }
}

void expectNewJourney(WorldGame& g) {
  for (int n = 0; n <= keys::lastBlock; ++n) ASSERT_EQ(g.readInt(keys::blockRoot(n), "Presenza"), 1) << n;
  EXPECT_EQ(g.readInt("VariabilePunteggio", "PunteggioSalvato"), 0);
  EXPECT_FLOAT_EQ(g.store().openForReading("PosizioneZ").readFloat("Z"), 0.0f);
  EXPECT_EQ(g.prefs().getInt("Avvio"), 6);  // kept: the world reads the roots from now on
  EXPECT_EQ(g.loaded, std::vector<int>{scenes::kMenu});
  EXPECT_EQ(blocksLeft(g.engine()), 100);
}

}  // namespace

TEST(Journey, AResetMakesEveryBlockPresentAndZeroesTheOnlineRecord) {
  WorldGame g;
  auto& cloud = static_cast<FakeCloud&>(g->provide<CloudService>(std::make_unique<FakeCloud>()));
  cloud.user = CloudUser{"u1", "Ada", "", "social"};
  journeyUnderWay(g);
  g.start("Reset", resetScene);
  g.frames(1);
  expectNewJourney(g);
  ASSERT_EQ(cloud.sets.size(), 2u);
  EXPECT_EQ(cloud.sets[0], std::make_pair(std::string("u1/punteggio"), CloudValue(0)));
  EXPECT_EQ(cloud.sets[1], std::make_pair(std::string("u1/cubi"), CloudValue(0)));
  cloud.deliverAll();
  EXPECT_FALSE(g.logged("was not set to 0"));
}

// The reset writes its roots in one batch; a block the scene lists twice is written once.
TEST(Journey, AResetWhoseListNamesABlockTwiceStillMakesEveryBlockPresent) {
  WorldGame g;
  journeyUnderWay(g);
  g.start("Reset", [](Engine& e) {
    resetScene(e);
    auto* reset = e.find("Reset");
    ASSERT_NE(reset, nullptr);
    auto& blocks = reset->get<ResetSalvataggi>()->Blocco;
    blocks.push_back(blocks[5]);
  });
  g.frames(1);
  expectNewJourney(g);
}

TEST(Journey, AFailedOnlineResetIsLoggedAndNobodySignedInWritesNothingOnline) {
  for (bool signedIn : {true, false}) {
    SCOPED_TRACE(signedIn);
    WorldGame g;
    auto& cloud = static_cast<FakeCloud&>(g->provide<CloudService>(std::make_unique<FakeCloud>()));
    if (signedIn) cloud.user = CloudUser{"u1", "Ada", "", "social"};
    cloud.failSets = true;
    journeyUnderWay(g);
    g.start("Reset", resetScene);
    g.frames(1);
    expectNewJourney(g);
    cloud.deliverAll();
    EXPECT_EQ(cloud.sets.size(), signedIn ? 2u : 0u);
    EXPECT_EQ(g.logged("ResetSalvataggi: the online \"punteggio\" was not set to 0: offline"), signedIn);
    EXPECT_EQ(g.logged("ResetSalvataggi: the online \"cubi\" was not set to 0: offline"), signedIn);
  }
}

TEST(Journey, TheEndOfTheJourneyStartsANewOneAndTheMenuShowsItsTotal) {
  WorldGame g;
  journeyUnderWay(g);
  g.start("FineViaggio", [](Engine& e) { e.createNode("Fine").add<FineGioco>(); });
  g.frames(1);
  expectNewJourney(g);
  g.start("Menu", [](Engine& e) {
    Node& n = e.createNode("Totale");
    n.add<Text>().text = "?";
    n.add<Punteggi>();
  });
  g.frames(1);
  EXPECT_EQ(g->find("Totale")->get<Text>()->text, "0");
}

TEST(Journey, AFailedCommitAtTheEndOfTheJourneyChangesNoScene) {
  WorldGame g;
  journeyUnderWay(g);
  auto disk = cc::testing::FailingDisk::on("rename");
  g->provide(std::make_unique<SaveStore>(SaveStore::folderIn(g.dataDir()), disk));
  g.start("FineViaggio", [](Engine& e) { e.createNode("Fine").add<FineGioco>(); });
  g.frames(2);
  EXPECT_TRUE(g.loggedError("Failed to write to file"));
  EXPECT_TRUE(g.loaded.empty());
}

TEST(Journey, TheTotalShownFollowsTheProgress) {
  struct Case {
    const char* name;
    bool progress;
    bool storeTotal;
    float total;
    std::string shows;
    int32_t storedAfter;  // -1: no root
  };
  const Case cases[] = {
      {"no block ever taken: 0, stored", false, true, 250, "0", 0},
      {"a float total shows whole", true, true, 12.6f, "13", 13},
      {"no total stored: the scene's text stays", true, false, 0, "?", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorldGame g;
    if (c.progress) g.prefs().setInt("Avvio", 6);
    if (c.storeTotal) {
      SaveRoot r = g.store().openForWriting("VariabilePunteggio");
      r.writeFloat("PunteggioSalvato", c.total);
      g.store().commit(r);
    }
    g.start("Menu", [](Engine& e) {
      Node& n = e.createNode("Totale");
      n.add<Text>().text = "?";
      n.add<Punteggi>().Punteggio = n.get<Text>();
    });
    g.frames(1);
    EXPECT_EQ(g->find("Totale")->get<Text>()->text, c.shows);
    if (c.storedAfter >= 0) EXPECT_EQ(g.readInt("VariabilePunteggio", "PunteggioSalvato"), c.storedAfter);
    if (c.storedAfter >= 0) EXPECT_EQ(g->find("Totale")->get<Punteggi>()->scoreCounter, c.storedAfter);
  }
}
