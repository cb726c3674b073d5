// A child process commits one root over and over and is killed at a random
// moment, a few hundred times: the root must always read back whole.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "engine/store/save_store.h"
#include "engine/testing/test_game.h"
#include "files.h"

namespace cc {
namespace {

// Big enough that a kill often lands inside the write.
std::string payloadFor(int32_t n) { return std::string(32 * 1024, static_cast<char>('a' + n % 26)) + std::to_string(n); }

[[noreturn]] void commitForever(const std::filesystem::path& folder) {
  try {
    SaveStore store(folder);
    int32_t n = store.openForReading("Crash").readInt("n");
    for (;;) {
      auto root = store.openForWriting("Crash");
      root.writeInt("n", ++n);
      root.writeText("payload", payloadFor(n));
      store.commit(root);
    }
  } catch (...) {
  }
  _exit(1);
}

TEST(SaveStoreCrash, AKilledCommitLeavesTheOldRootOrTheNew) {
  testing::TempDir dir;
  const auto folder = dir.path() / "save";
  {
    SaveStore store(folder);
    auto root = store.openForWriting("Crash");
    root.writeInt("n", 0);
    root.writeText("payload", payloadFor(0));
    store.commit(root);
  }
  std::mt19937 random(42);
  std::uniform_int_distribution<int> delayMicros(0, 4000);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int kills = 0, last = 0, advanced = 0;
  while (kills < 300 && std::chrono::steady_clock::now() < deadline) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) commitForever(folder);
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself";
    ++kills;

    SaveStore store(folder);  // a new start, as after a crash
    auto root = store.openForReading("Crash");
    const int32_t n = root.readInt("n");
    ASSERT_EQ(root.readText("payload"), payloadFor(n)) << "after kill " << kills;
    ASSERT_GE(n, last) << "a committed root went back";
    advanced += n > last;
    last = n;
  }
  EXPECT_GE(kills, 300);
  EXPECT_GT(advanced, 10) << "the kills never let a commit through";
  SaveStore restarted(folder);
  EXPECT_EQ(testing::filesIn(folder), std::set<std::string>{"Crash.json"});
}

}  // namespace
}  // namespace cc
