// Which questions each block's level plays.
#include "world/level_source.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/testing/test_game.h"

using namespace cc;

TEST(LevelSource, TensAreArithmeticOthersTheirOwnFileOrAFallback) {
  cc::testing::TempDir assets;
  std::filesystem::create_directories(assets.path() / "questions/levels");
  std::ofstream(assets.path() / "questions/levels/livello_007.xml") << "<q/>";
  std::ofstream(assets.path() / "questions/cultura_generale.xml") << "<q/>";

  struct Case {
    int block;
    LevelSource::Kind kind;
    std::string file;
    int level;
    bool fallback;
  };
  using K = LevelSource::Kind;
  const Case cases[] = {
      {7, K::File, "questions/levels/livello_007.xml", 0, false},
      {8, K::File, "questions/cultura_generale.xml", 0, true},
      {10, K::Arithmetic, "", 1, false},
      {100, K::Arithmetic, "", 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    LevelSource s = levelSource(assets.path(), c.block);
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(s.file, c.file);
    EXPECT_EQ(s.arithmeticLevel, c.level);
    EXPECT_EQ(s.fallback, c.fallback);
  }
  EXPECT_EQ(levelFile(42), "questions/levels/livello_042.xml");

  // With no question file at all, the generator at the block's place in its ten.
  std::filesystem::remove(assets.path() / "questions/cultura_generale.xml");
  LevelSource s = levelSource(assets.path(), 23);
  EXPECT_EQ(s.kind, K::Arithmetic);
  EXPECT_EQ(s.arithmeticLevel, 3);
  EXPECT_THROW(levelSource(assets.path(), 0), std::out_of_range);
  EXPECT_THROW(levelSource(assets.path(), 101), std::out_of_range);
}
