#include <gtest/gtest.h>

#include <set>

#include "engine/store/data_folder_lock.h"
#include "engine/store/preferences.h"
#include "engine/store/save_store.h"
#include "engine/testing/failing_disk.h"
#include "engine/testing/test_game.h"
#include "files.h"

namespace cc {
namespace {

using testing::FailingDisk;
using testing::filesIn;
using testing::TempDir;
using testing::writeFile;

std::string presence(const std::filesystem::path& folder, const char* root) {
  try {
    return std::to_string(SaveStore(folder).openForReading(root).readInt("Presenza"));
  } catch (const StoreError& e) {
    return e.what();
  }
}

// Fails the commit's first call, then its second, ... until a commit gets through.
TEST(SaveStoreFailure, EveryFailingStepLeavesTheOldRoot) {
  struct Case {
    const char* what;
    bool oldRootExists;
    std::errc error;
  };
  for (auto c : {Case{"replacing a root", true, std::errc::io_error}, Case{"a new root", false, std::errc::io_error},
                 Case{"a full disk", true, std::errc::no_space_on_device}}) {
    SCOPED_TRACE(c.what);
    const std::string old = c.oldRootExists ? "1" : "Root does not exist";
    std::set<WriteStep> failedSteps;
    for (int n = 1;; ++n) {
      ASSERT_LT(n, 30) << "the commit never got through";
      TempDir dir;
      const auto folder = dir.path() / "save";
      SaveStore(folder).commit(SaveStore(folder).openForWriting("Altro"));
      if (c.oldRootExists) {
        SaveStore store(folder);
        auto r = store.openForWriting("Blocco9");
        r.writeInt("Presenza", 1);
        store.commit(r);
      }
      auto disk = std::make_shared<FailingDisk>(n, c.error);
      SaveStore store(folder, disk);
      auto root = store.openForWriting("Blocco9");
      root.writeInt("Presenza", 0);
      bool failed = false;
      try {
        store.commit(root);
      } catch (const StoreError& e) {
        failed = true;
        EXPECT_STREQ(e.what(), "Failed to write to file");
      }
      if (n > disk->calls()) {  // no call failed: the commit went through
        EXPECT_FALSE(failed);
        EXPECT_EQ(presence(folder, "Blocco9"), "0");
        break;
      }
      SCOPED_TRACE("failing call " + std::to_string(n) + ": " + disk->log()[n - 1]);
      if (failed) failedSteps.insert(store.lastWrite().failed);
      // Nothing left behind: no temporary file, no second name of the old one.
      // Looked at before another store opens the folder and clears leftovers.
      std::set<std::string> expected{"Altro.json", "Blocco9.json"};
      if (failed && !c.oldRootExists) expected.erase("Blocco9.json");
      EXPECT_EQ(filesIn(folder), expected);
      // Only the old file's second name may fail without failing the commit.
      EXPECT_EQ(failed, disk->log()[n - 1] != "link");
      EXPECT_EQ(presence(folder, "Blocco9"), failed ? old : "0");
    }
    for (auto step : {WriteStep::Open, WriteStep::Write, WriteStep::Sync, WriteStep::Rename, WriteStep::SyncFolder})
      EXPECT_TRUE(failedSteps.count(step)) << stepName(step);
  }
}

// A batch of three roots (two replaced, one new) with each of its disk calls
// failing in turn: a failure leaves every root as it was and nothing behind.
TEST(SaveStoreFailure, EveryFailingStepOfABatchLeavesEveryOldRoot) {
  std::set<WriteStep> failedSteps;
  for (int n = 1;; ++n) {
    ASSERT_LT(n, 40) << "the batch never got through";
    TempDir dir;
    const auto folder = dir.path() / "save";
    {
      SaveStore store(folder);
      for (const char* name : {"Blocco1", "Blocco3"}) {
        auto r = store.openForWriting(name);
        r.writeInt("Presenza", 1);
        store.commit(r);
      }
    }
    auto disk = std::make_shared<FailingDisk>(n);
    SaveStore store(folder, disk);
    std::vector<SaveRoot> roots;
    for (const char* name : {"Blocco1", "Blocco2", "Blocco3"}) {
      roots.push_back(store.openForWriting(name));
      roots.back().writeInt("Presenza", 0);
    }
    bool failed = false;
    try {
      store.commitAll(roots);
    } catch (const StoreError& e) {
      failed = true;
      EXPECT_STREQ(e.what(), "Failed to write to file");
    }
    const std::vector<std::string> now{presence(folder, "Blocco1"), presence(folder, "Blocco2"),
                                       presence(folder, "Blocco3")};
    if (n > disk->calls()) {
      EXPECT_FALSE(failed);
      EXPECT_EQ(now, (std::vector<std::string>{"0", "0", "0"}));
      break;
    }
    SCOPED_TRACE("failing call " + std::to_string(n) + ": " + disk->log()[n - 1]);
    EXPECT_EQ(failed, disk->log()[n - 1] != "link");
    if (!failed) continue;
    failedSteps.insert(store.lastWrite().failed);
    EXPECT_EQ(filesIn(folder), (std::set<std::string>{"Blocco1.json", "Blocco3.json"}));
    EXPECT_EQ(now, (std::vector<std::string>{"1", "Root does not exist", "1"}));
  }
  for (auto step : {WriteStep::Open, WriteStep::Write, WriteStep::Sync, WriteStep::Rename, WriteStep::SyncFolder})
    EXPECT_TRUE(failedSteps.count(step)) << stepName(step);
}

TEST(PreferencesFailure, AFailedFlushKeepsTheOldFileAndIsTriedAgain) {
  TempDir dir;
  const auto file = dir.path() / "preferences.json";
  Log log;
  auto capture = std::make_shared<CaptureSink>();
  log.addSink(capture);
  {
    Preferences prefs(file, log);
    prefs.setInt("Avvio", 6);
  }
  const std::string old = testing::readFile(file);
  for (const char* step : {"create", "write", "sync", "rename", "sync folder"}) {
    SCOPED_TRACE(step);
    auto disk = FailingDisk::on(step);
    Preferences prefs(file, log, disk);
    prefs.setInt("ToggleSuono", 1);
    EXPECT_FALSE(prefs.flush());
    EXPECT_EQ(testing::readFile(file), old);
    EXPECT_TRUE(capture->contains(LogLevel::Error, "Could not save the preferences"));
    EXPECT_TRUE(prefs.flush());  // the disk fails once; the change was not forgotten
    EXPECT_EQ(Preferences(file, log).getInt("ToggleSuono"), 1);
    prefs.remove("ToggleSuono");
  }
}

// A full disk is told apart from other failures, by both stores, until a write works.
TEST(StoreFailure, AFullDiskIsSaidSoUntilAWriteWorks) {
  for (std::errc error : {std::errc::no_space_on_device, std::errc::io_error}) {
    const bool full = error == std::errc::no_space_on_device;
    SCOPED_TRACE(full ? "full" : "other");
    TempDir dir;
    SaveStore store(dir.path() / "save", FailingDisk::on("write", error));
    SaveRoot r = store.openForWriting("Blocco1");
    r.writeInt("Presenza", 0);
    try {
      store.commit(r);
      ADD_FAILURE() << "the commit worked";
    } catch (const StoreError& e) {
      EXPECT_EQ(e.code(), StoreError::Code::FailedToWrite);
      EXPECT_STREQ(e.what(), "Failed to write to file");
      EXPECT_EQ(e.diskFull(), full);
    }
    EXPECT_EQ(store.diskFull(), full);
    store.commit(r);  // the disk fails once
    EXPECT_FALSE(store.diskFull());

    Log log;
    Preferences prefs(dir.path() / "preferences.json", log, FailingDisk::on("write", error));
    prefs.setInt("Avvio", 6);
    EXPECT_FALSE(prefs.flush());
    EXPECT_EQ(prefs.diskFull(), full);
    EXPECT_TRUE(prefs.flush());
    EXPECT_FALSE(prefs.diskFull());
  }
}

TEST(StoreStart, LeftoversOfInterruptedCommitsAreRemoved) {
  TempDir dir;
  const auto save = dir.path() / "save";
  writeFile(save / "Blocco1.json", R"({"Presenza":1})");
  writeFile(save / "Blocco1.json.4242-7.tmp", R"({"Pres)");
  writeFile(save / "Blocco2.json.4242-8.old", R"({"Presenza":1})");
  writeFile(dir.path() / "preferences.json.4242-1.tmp", "{");
  writeFile(dir.path() / "cloud.db.tmp", "not ours");
  // Names the stores never make stay, whatever their ending.
  writeFile(save / "appunti.tmp", "the player's own");
  writeFile(save / "Blocco1.json.old", "a copy the player made");
  writeFile(save / "Blocco1.json.x-1.tmp", "not a process tag");
  testing::TestGame game({.dataDir = dir.path()});
  game->service<SaveStore>();
  game->service<Preferences>();
  EXPECT_EQ(filesIn(save),
            (std::set<std::string>{"Blocco1.json", "appunti.tmp", "Blocco1.json.old", "Blocco1.json.x-1.tmp"}));
  EXPECT_EQ(filesIn(dir.path()), (std::set<std::string>{"cloud.db.tmp", "data-folder.lock", "save"}));
}

// Two games on one folder would both read the total and write it back, losing
// points: whatever opens the stores first holds the folder until it goes.
TEST(DataFolder, OneGameAtATimeOpensItsStores) {
  TempDir dir;
  {
    testing::TestGame first({.dataDir = dir.path()});
    first->service<SaveStore>();
    testing::TestGame second({.dataDir = dir.path()});
    EXPECT_THROW(second->service<SaveStore>(), DataFolderBusy);
    EXPECT_THROW(second->service<Preferences>(), DataFolderBusy);
    bool busy = false;
    EXPECT_FALSE(DataFolderLock::take(dir.path(), nullptr, &busy));
    EXPECT_TRUE(busy);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "preferences.json"));
  }
  testing::TestGame after({.dataDir = dir.path()});
  EXPECT_NO_THROW(after->service<SaveStore>());
  // A lock given to the engine is the one its stores use.
  testing::TestGame other;
  auto lock = DataFolderLock::take(other.dataDir());
  ASSERT_TRUE(lock);
  other->provide(std::make_unique<DataFolderLock>(*lock));
  EXPECT_NO_THROW(other->service<Preferences>());
}

}  // namespace
}  // namespace cc
