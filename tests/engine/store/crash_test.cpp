// A child process commits one root over and over and is killed at a random
// moment, a few hundred times: the root must always read back whole.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include "engine/store/save_store.h"
#include "engine/testing/test_game.h"
#include "files.h"

namespace cc {
namespace {

// Big enough that a kill often lands inside the write.
std::string payloadFor(int32_t n) { return std::string(8 * 1024, static_cast<char>('a' + n % 26)) + std::to_string(n); }

// Tells the parent through `ready` when the loop starts, so the kill lands inside it.
[[noreturn]] void commitForever(const std::filesystem::path& folder, int ready) {
  try {
    SaveStore store(folder);
    int32_t n = store.openForReading("Crash").readInt("n");
    if (::write(ready, "!", 1) != 1) _exit(1);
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
  // A few commits tell how long one takes here (sanitizers, slow disks), so
  // the kills spread over the first few commits of each child.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) {
    SaveStore store(folder);
    auto root = store.openForWriting("Crash");
    root.writeInt("n", 0);
    root.writeText("payload", payloadFor(0));
    store.commit(root);
  }
  const auto commitMicros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count() / 5;
  std::mt19937 random(42);
  std::uniform_int_distribution<long> delayMicros(0, 2 * commitMicros + 100);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int kills = 0, last = 0, advanced = 0;
  while (kills < 300 && std::chrono::steady_clock::now() < deadline) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) commitForever(folder, ready[1]);
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child did not start";
    ::close(ready[0]);
    ::close(ready[1]);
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
  EXPECT_GE(kills, 300) << "a commit takes " << commitMicros << " us here";
  EXPECT_GT(advanced, 10) << "the kills never let a commit through";
  SaveStore restarted(folder);
  EXPECT_EQ(testing::filesIn(folder), std::set<std::string>{"Crash.json"});
}

}  // namespace
}  // namespace cc
