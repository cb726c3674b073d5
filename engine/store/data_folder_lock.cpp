#include "engine/store/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/engine.h"

namespace cc {

struct DataFolderLock::Held {
  explicit Held(int f) : fd(f) {}
  Held(const Held&) = delete;  // owns the descriptor
  Held& operator=(const Held&) = delete;
  ~Held() { ::close(fd); }  // closing the last descriptor releases the lock
  int fd;
};

std::optional<DataFolderLock> DataFolderLock::take(const std::filesystem::path& dataDir, std::string* why, bool* busy) {
  if (busy) *busy = false;
  auto say = [&](std::string text) {
    if (why) *why = std::move(text);
    return std::nullopt;
  };
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) return say("cannot create the data folder " + dataDir.string() + ": " + ec.message());
  const auto file = dataDir / kFileName;
  int fd;
  do fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return say("cannot write in the data folder " + dataDir.string() + ": " + std::strerror(errno));
  auto held = std::make_shared<Held>(fd);
  int r;
  do r = ::flock(fd, LOCK_EX | LOCK_NB);
  while (r < 0 && errno == EINTR);
  if (r < 0) {
    if (errno == EWOULDBLOCK) {
      if (busy) *busy = true;
      return say("the data folder " + dataDir.string() + " is in use by another process");
    }
    return say("cannot lock " + file.string() + ": " + std::strerror(errno));
  }
  return DataFolderLock(dataDir, std::move(held));
}

std::unique_ptr<DataFolderLock> DataFolderLock::createDefault(Engine& engine) {
  std::string why;
  auto lock = take(engine.dataDir(), &why);
  if (!lock) throw DataFolderBusy(why);
  return std::make_unique<DataFolderLock>(std::move(*lock));
}

const std::filesystem::path& lockedDataDir(Engine& engine) {
  engine.service<DataFolderLock>();
  return engine.dataDir();
}

}  // namespace cc
