#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/app/application.h"
#include "engine/engine.h"
#include "engine/testing/test_game.h"

namespace cc {
namespace {

TEST(ApplicationTest, HeadlessEngineRecordsOpenedAddresses) {
  testing::TestGame game;
  Application& app = game->service<Application>();
  EXPECT_TRUE(app.openAddress("https://play.google.com/store/apps/details?id=it.centocubi"));
  EXPECT_FALSE(app.openAddress("file:///etc/passwd"));
  auto& recorded = dynamic_cast<RecordingOpener&>(app.opener());
  ASSERT_EQ(recorded.opened.size(), 1u);
  EXPECT_EQ(recorded.opened[0], "https://play.google.com/store/apps/details?id=it.centocubi");
  EXPECT_TRUE(game.logged("cannot open the address: addresses of the kind 'file:' are not opened"));
}

TEST(ApplicationTest, AddressCheck) {
  struct Case {
    const char* address;
    bool ok;
  };
  const Case cases[] = {
      {"https://example.com/a?b=1&c=$(id);x", true},
      {"HTTP://example.com", true},
      {"mailto:someone@example.com", true},
      {"market://details?id=it.centocubi", true},
      {"", false},
      {"-h", false},  // would be an option of the opener
      {"--help", false},
      {"example.com", false},  // no scheme
      {"/usr/bin/xterm", false},
      {"file:///home/x/run.desktop", false},
      {"javascript:alert(1)", false},
      {"https://a b", false},
      {"https://x\n", false},
      {"https:", false},
      {"1http://x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(bool(checkAddress(c.address)), c.ok) << c.address;
}

TEST(ApplicationTest, SystemOpenerPassesTheAddressAsOneArgument) {
  testing::TempDir dir;
  auto record = dir.path() / "args";
  ::setenv("OPENER_RECORD", record.c_str(), 1);
  SystemOpener opener(CENTOCUBI_FIXTURES "/record-args.sh");
  const std::string address = "https://example.com/?q=a b;touch x&y=$(id)`id`";
  ASSERT_TRUE(opener.open(address));
  // The opener runs detached: wait for what it wrote.
  for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(record);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "1\n" + address + "\n");

  OpenResult missing = SystemOpener("no-such-opener-program").open("https://example.com");
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.error, "no-such-opener-program not found");
}

TEST(ApplicationTest, QuitPlatformScreenAndDataFolder) {
  testing::TestGame game;
  Application& app = game->service<Application>();
  EXPECT_EQ(app.dataDir(), game.dataDir());
  EXPECT_EQ(app.platformName(), "Linux");
  EXPECT_FALSE(app.isMobile());
  app.setPlatform(Platform::Android);
  EXPECT_TRUE(app.isMobile());
  app.setScreenSize(1080, 1920);
  EXPECT_EQ(app.screenWidth(), 1080);
  EXPECT_EQ(app.screenHeight(), 1920);
  EXPECT_FALSE(game->quitRequested());
  app.quit();
  EXPECT_TRUE(game->quitRequested());
}

}  // namespace
}  // namespace cc
