// A full disk, as the player meets it: the game says that progress cannot be
// saved, tries a write again only when the player asks again, and the end of
// the journey stays usable, bringing the menu once space is freed.
#include <gtest/gtest.h>

#include "engine/store/preferences.h"
#include "engine/store/save_store.h"
#include "engine/testing/failing_disk.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"
#include "scenes/build_list.h"
#include "scenes/disk_full_notice.h"
#include "scenes/menu_scene.h"
#include "scenes/world_scene.h"
#include "world/block_world.h"
#include "world/build_list.h"
#include "world/disk_full_notice.h"
#include "world/keys.h"

using namespace cc;

namespace {

struct FullDiskGame {
  cc::testing::TestGame game;
  Engine& e = game.engine();
  std::shared_ptr<cc::testing::FullDisk> disk = std::make_shared<cc::testing::FullDisk>();

  // Every block taken, 4850 points, and then the disk fills up.
  FullDiskGame() {
    BuildListOptions o;
    o.assetsDir = CENTOCUBI_ASSETS;
    registerBuildList(e, o);
    addDiskFullNotice(e);
    SaveStore& store = e.service<SaveStore>();
    for (int n = keys::firstBlock; n <= keys::lastBlock; ++n) {
      SaveRoot b = store.openForWriting(keys::blockRoot(n));
      b.writeInt(keys::presenza, keys::blockTaken);
      store.commit(b);
    }
    SaveRoot total = store.openForWriting(keys::punteggioSalvato.root);
    total.writeInt(keys::punteggioSalvato.key, 4850);
    store.commit(total);
    e.service<Preferences>().setInt(keys::avvio.name, keys::avvioProgressSaved);
    e.service<Preferences>().flush();
    e.provide(std::make_unique<SaveStore>(SaveStore::folderIn(game.dataDir()), disk, &e.log()));
    e.provide(std::make_unique<Preferences>(Preferences::fileIn(game.dataDir()), e.log(), disk));
  }
  bool noticeShown() {
    Node* n = e.find(kDiskFullNoticePath);
    return n && n->activeInHierarchy();
  }
  int scene() { return e.scenes().activeIndex(); }
};

TEST(FullDisk, TheEndOfTheJourneySaysSoWaitsForThePlayerAndGoesOnOnceThereIsSpace) {
  FullDiskGame g;
  g.e.scenes().load(scenes::kWorld);
  ASSERT_TRUE(g.game.until([&] { return g.scene() == scenes::kEndOfJourney; }, 10));
  g.game.frames(2);
  EXPECT_FALSE(g.noticeShown());  // nothing failed yet

  ASSERT_TRUE(tapPath(g.e, kEndOfJourneyButton));
  g.game.frames(2);
  EXPECT_TRUE(g.noticeShown());
  EXPECT_TRUE(progressCannotBeSaved(g.e));
  EXPECT_EQ(g.game.log().count(kDiskFullText), 1u);
  // It waits on the end of the journey, writing nothing meanwhile.
  const int writes = g.disk->writes;
  g.game.seconds(2);
  EXPECT_EQ(g.scene(), scenes::kEndOfJourney);
  EXPECT_EQ(g.disk->writes, writes);
  EXPECT_EQ(g.e.find(std::string(kEndOfJourneyCanvas) + "/Pannello/Totale/Punti")->get<Text>()->text, "4850");

  // Asked again while the disk is still full: one more try, the same screen.
  ASSERT_TRUE(tapPath(g.e, kEndOfJourneyButton));
  g.game.frames(2);
  EXPECT_GT(g.disk->writes, writes);
  EXPECT_EQ(g.scene(), scenes::kEndOfJourney);
  EXPECT_TRUE(g.noticeShown());

  // Space freed: the next ask writes the new journey and brings the menu; the notice goes.
  g.disk->full = false;
  ASSERT_TRUE(tapPath(g.e, kEndOfJourneyButton));
  ASSERT_TRUE(g.game.until([&] { return g.scene() == scenes::kMenu; }, 10));
  g.game.frames(1);
  EXPECT_FALSE(g.noticeShown());
  SaveStore& store = g.e.service<SaveStore>();
  for (int n : {keys::firstBlock, 1, keys::lastBlock})
    EXPECT_EQ(store.openForReading(keys::blockRoot(n)).readInt(keys::presenza), keys::blockPresent) << n;
  EXPECT_EQ(store.openForReading(keys::punteggioSalvato.root).readInt(keys::punteggioSalvato.key), 0);
}

// A block taken while the disk is full: the notice shows, the world plays on.
TEST(FullDisk, ABlockTakenOnAFullDiskShowsTheNotice) {
  FullDiskGame g;
  SaveStore& store = g.e.service<SaveStore>();
  g.disk->full = false;
  SaveRoot b = store.openForWriting(keys::blockRoot(1));
  b.writeInt(keys::presenza, keys::blockPresent);
  store.commit(b);
  g.disk->full = true;
  g.e.scenes().load(scenes::kWorld);
  g.game.frames(3);
  ASSERT_EQ(g.scene(), scenes::kWorld);
  EXPECT_FALSE(g.noticeShown());
  g.e.find(std::string(kBlocksRoot) + "/" + keys::blockRoot(1))->get<SalvataggioBlocco>()->setEnabled(true);
  g.game.frames(2);
  EXPECT_TRUE(g.noticeShown());
  EXPECT_EQ(g.scene(), scenes::kWorld);
}

}  // namespace
