// The engine's one whole-file reader: what it tells apart, and that a read
// error never passes for a shorter file.
#include "engine/read_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <limits>

#include "engine/testing/test_game.h"

namespace cc {
namespace {

namespace fs = std::filesystem;

TEST(ReadWholeFile, TellsEachWayAFileCannotBeReadFromAShortOne) {
  testing::TempDir dir;
  const fs::path file = dir.path() / "file";
  std::ofstream(file, std::ios::binary) << std::string("a\0b", 3);
  std::ofstream(dir.path() / "empty", std::ios::binary);
  fs::create_directory(dir.path() / "folder");
  ::mkfifo((dir.path() / "pipe").c_str(), 0600);
  fs::create_symlink(file, dir.path() / "link");
  struct Case {
    const char* what;
    fs::path path;
    size_t maxBytes;
    ReadStatus status;
    std::string bytes;
    std::string says;  // how the description starts
  };
  const size_t any = std::numeric_limits<size_t>::max();
  const Case cases[] = {
      {"a file", file, any, ReadStatus::Read, std::string("a\0b", 3), "read " + file.string()},
      {"a file at its limit", file, 3, ReadStatus::Read, std::string("a\0b", 3), "read " + file.string()},
      {"a link to a file", dir.path() / "link", any, ReadStatus::Read, std::string("a\0b", 3), "read "},
      {"an empty file", dir.path() / "empty", any, ReadStatus::Read, "", "read "},
      {"no file", dir.path() / "none", any, ReadStatus::Absent, "", "no such file: " + dir.path().string()},
      {"under a file", file / "inside", any, ReadStatus::Absent, "", "no such file: " + file.string()},
      {"a folder", dir.path() / "folder", any, ReadStatus::NotAFile, "", "not a regular file: "},
      {"a pipe", dir.path() / "pipe", any, ReadStatus::NotAFile, "", "not a regular file: "},
      {"past the limit", file, 2, ReadStatus::TooLarge, "", "too large: " + file.string()},
      // The system says the size is 0, and the first read fails: an error, not an empty file.
      {"a read error", "/proc/self/mem", any, ReadStatus::Failed, "", "cannot read /proc/self/mem: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FileContents f = readWholeFile(c.path, c.maxBytes);
    EXPECT_EQ(f.status, c.status);
    EXPECT_EQ(bool(f), c.status == ReadStatus::Read);
    EXPECT_EQ(f.bytes, c.bytes);
    EXPECT_EQ(f.description(c.path).rfind(c.says, 0), 0u) << f.description(c.path);
  }
  // A file the system gives as empty, whose bytes come only when read, is read whole.
  const FileContents grows = readWholeFile("/proc/self/status");
  ASSERT_TRUE(grows) << grows.description("/proc/self/status");
  EXPECT_NE(grows.bytes.find("Name:"), std::string::npos);
}

}  // namespace
}  // namespace cc
