#include "engine/store/preferences.h"

#include <gtest/gtest.h>

#include "engine/testing/test_game.h"
#include "files.h"

namespace cc {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::TestGame;

TEST(Preferences, ValuesSurviveARestartWithoutAnExplicitFlush) {
  TempDir dir;
  {
    TestGame game({.dataDir = dir.path()});
    auto& prefs = game->service<Preferences>();
    prefs.setInt("Avvio", 6);
    prefs.setFloat("LivelloUnoHighScore", 0.1f);
    prefs.setFloat("SoundVolume", 6.0f);
    prefs.setText("InterruttoreisShowing", "true");
    prefs.setText("Qual è la capitale d'Italia?", "sì");
    prefs.setInt("Gone", 1);
    prefs.remove("Gone");
  }  // written when the engine goes away
  TestGame game({.dataDir = dir.path()});
  auto& prefs = game->service<Preferences>();
  EXPECT_EQ(prefs.getInt("Avvio"), 6);
  EXPECT_EQ(prefs.getFloat("LivelloUnoHighScore"), 0.1f);
  EXPECT_EQ(prefs.getText("InterruttoreisShowing"), "true");
  EXPECT_EQ(prefs.getText("Qual è la capitale d'Italia?"), "sì");
  EXPECT_FALSE(prefs.has("Gone"));
  // Types stay apart across the file: a float 6 is not the integer 6.
  EXPECT_EQ(prefs.getFloat("SoundVolume", -1), 6.0f);
  EXPECT_EQ(prefs.getInt("SoundVolume", -1), -1);
  EXPECT_EQ(prefs.getFloat("Avvio", -1), -1);
  // Absent keys: 0, the empty text, the reader's default.
  EXPECT_EQ(prefs.getInt("ToggleSuono"), 0);
  EXPECT_EQ(prefs.getText("1AvvioDBFF"), "");
  EXPECT_EQ(prefs.getFloat("CS_GameHighScore", 2.5f), 2.5f);

  prefs.removeAll();
  EXPECT_TRUE(prefs.flush());
  EXPECT_FALSE(Preferences(prefs.file(), game->log()).has("Avvio"));
}

TEST(Preferences, ACorruptFileIsKeptAsideNeverOverwritten) {
  const auto fixtures = std::filesystem::path(CENTOCUBI_FIXTURES);
  struct Case {
    const char* what;
    std::string bytes;  // empty: a folder stands in the file's place
  };
  const Case cases[] = {
      {"truncated", readFile(fixtures / "truncated.json")},
      {"not an object", readFile(fixtures / "not_an_object.json")},
      {"nested 300,000 deep", "{\"a\":" + std::string(300'000, '[') + std::string(300'000, ']') + "}"},
      {"a folder", ""},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    TempDir dir;
    if (bytes.empty())
      std::filesystem::create_directories(dir.path() / "preferences.json" / "inside");
    else
      testing::writeFile(dir.path() / "preferences.json", bytes);
    testing::writeFile(dir.path() / "preferences.json.corrupt", "an older one");
    {
      TestGame game({.dataDir = dir.path()});
      auto& prefs = game->service<Preferences>();
      EXPECT_TRUE(game.log().contains(LogLevel::Warning, "kept aside as preferences.json.corrupt2"));
      EXPECT_EQ(prefs.getInt("Avvio"), 0);  // treated as empty
      prefs.setInt("ToggleSuono", 1);
    }
    if (bytes.empty())
      EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "preferences.json.corrupt2" / "inside"));
    else
      EXPECT_EQ(readFile(dir.path() / "preferences.json.corrupt2"), bytes);
    EXPECT_EQ(readFile(dir.path() / "preferences.json.corrupt"), "an older one");
    TestGame game({.dataDir = dir.path()});
    EXPECT_EQ(game->service<Preferences>().getInt("ToggleSuono"), 1);
    EXPECT_FALSE(game.log().contains(LogLevel::Warning, "corrupt"));
  }
}

}  // namespace
}  // namespace cc
