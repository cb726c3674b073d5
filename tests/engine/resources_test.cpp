#include "engine/resources/resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/testing/test_game.h"

namespace cc {
namespace {

namespace fs = std::filesystem;

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(assets() / "Images");
    fs::create_directories(assets() / "Sounds");
    fs::path fixtures = CENTOCUBI_FIXTURES;
    fs::copy_file(fixtures / "red_green_blue_white.png", assets() / "Images/cat.png");
    fs::copy_file(fixtures / "blue.jpg", assets() / "Images/sky.jpg");
    fs::copy_file(fixtures / "beep.wav", assets() / "Sounds/ding.wav");
    fs::copy_file(fixtures / "beep.ogg", assets() / "Sounds/song.ogg");
    std::ofstream(assets() / "Images/broken.png") << "not a picture";
    std::ofstream(dir_.path() / "secret.png") << "outside the assets";
  }
  fs::path assets() const { return dir_.path() / "assets"; }

  testing::TempDir dir_;
  testing::TestGame game_;
};

TEST_F(ResourcesTest, LoadsByPathWithOrWithoutExtensionAndShares) {
  Resources res(game_.engine(), assets());
  Picture cat = res.picture("Images/cat");
  ASSERT_TRUE(cat);
  EXPECT_EQ(cat->name, "cat");  // what a question file writes back
  EXPECT_EQ(cat->width, 2);
  EXPECT_EQ(res.picture("Images/cat"), cat);
  EXPECT_TRUE(res.picture("Images/cat.png"));
  EXPECT_TRUE(res.picture("Images/sky"));
  SoundClip ding = res.soundClip("Sounds/ding");
  ASSERT_TRUE(ding);
  EXPECT_EQ(ding->name, "ding");
  EXPECT_TRUE(res.soundClip("Sounds/song"));
}

TEST_F(ResourcesTest, MissReturnsNullWithoutAnError) {
  Resources res(game_.engine(), assets());
  size_t lines = game_.log().lines.size();
  EXPECT_FALSE(res.picture("Images/nothing"));
  EXPECT_FALSE(res.picture(""));
  EXPECT_FALSE(res.soundClip("Sounds/cat"));  // a sound is not looked for among pictures
  EXPECT_FALSE(res.picture("Sounds/ding"));   // nor the other way round
  EXPECT_EQ(game_.log().lines.size(), lines);
}

TEST_F(ResourcesTest, PathsThatLeaveTheAssetsFolderAreRefused) {
  Resources res(game_.engine(), assets());
  EXPECT_FALSE(res.picture("Images/../../secret"));
  EXPECT_FALSE(res.picture("../secret.png"));
  EXPECT_FALSE(res.picture((dir_.path() / "secret.png").string()));
}

TEST_F(ResourcesTest, UndecodableFileIsNullWithAWarning) {
  Resources res(game_.engine(), assets());
  EXPECT_FALSE(res.picture("Images/broken"));
  EXPECT_TRUE(game_.log().contains(LogLevel::Warning, "Images/broken"));
}

TEST(ResourcesService, TheAssetsFolderIsTheOneTheGameGivesTheEngine) {
  testing::TempDir data;
  Engine given({.dataDir = data.path(), .assetsDir = CENTOCUBI_ASSETS});
  EXPECT_EQ(given.service<Resources>().assetsDir(), fs::path(CENTOCUBI_ASSETS));
  EXPECT_TRUE(given.service<Resources>().soundClip("Sounds/musica"));
  Engine none({.dataDir = data.path()});  // no folder of the source tree is built in
  EXPECT_EQ(none.service<Resources>().assetsDir(), defaultAssetsDir());
  EXPECT_NE(defaultAssetsDir(), fs::path(CENTOCUBI_ASSETS));
}

// The data folder's default name is the game's to give; the engine's own says no game.
TEST(DataFolder, ItsDefaultNameIsTheOneTheGameGivesTheEngine) {
  testing::TempDir home;  // the user's data home, for this test only
  const char* was = std::getenv("XDG_DATA_HOME");
  const std::string saved = was ? was : "";
  ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
  {
    const Engine given({.dataFolderName = "prova"});
    EXPECT_EQ(given.dataDir(), home.path() / "prova");
    const Engine none;
    EXPECT_EQ(none.dataDir(), home.path() / "game-data");
  }
  if (was)
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace cc
