#include "engine/store/disk.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace cc {

namespace {
std::error_code lastError() { return {errno, std::generic_category()}; }

// Calls work(i) for every i below count, on this thread and a few more when
// there are enough of them to be worth a thread (and on this one alone when
// no thread can be had).
template <class Work>
void onSeveralThreads(size_t count, Work work) {
  constexpr size_t kPerThread = 16, kMostThreads = 8;
  const size_t helpers = std::min(kMostThreads, count / kPerThread);
  std::atomic<size_t> next{0};
  auto run = [&] {
    for (size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) work(i);
  };
  std::vector<std::thread> threads;
  threads.reserve(helpers);
  try {
    while (threads.size() + 1 < helpers) threads.emplace_back(run);
  } catch (const std::system_error&) {
    // Fewer helpers: what they do not take, this thread does.
  }
  run();
  for (auto& t : threads) t.join();
}
}  // namespace

std::error_code Disk::syncEach(std::span<const int> fds) {
  for (int fd : fds)
    if (auto e = sync(fd)) return e;
  return {};
}

void Disk::removeEach(std::span<const std::filesystem::path> paths) {
  for (auto& p : paths) remove(p);
}

std::error_code SystemDisk::create(const std::filesystem::path& path, int& fd) {
  do fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  while (fd < 0 && errno == EINTR);
  return fd < 0 ? lastError() : std::error_code{};
}

std::error_code SystemDisk::write(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return lastError();
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

std::error_code SystemDisk::sync(int fd) {
  // An interrupted call is asked again; a failed one is reported, never retried.
  int r;
  do r = ::fdatasync(fd);  // the data and the size: all a new file needs before its rename
  while (r < 0 && errno == EINTR);
  return r < 0 ? lastError() : std::error_code{};
}

std::error_code SystemDisk::syncEach(std::span<const int> fds) {
  std::mutex m;
  std::error_code first;
  onSeveralThreads(fds.size(), [&](size_t i) {
    if (auto e = sync(fds[i])) {
      std::lock_guard lock(m);
      if (!first) first = e;
    }
  });
  return first;
}

void SystemDisk::startFlush(int fd) { ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE); }

void SystemDisk::close(int fd) { ::close(fd); }

std::error_code SystemDisk::link(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::link(from.c_str(), to.c_str()) < 0 ? lastError() : std::error_code{};
}

std::error_code SystemDisk::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::rename(from.c_str(), to.c_str()) < 0 ? lastError() : std::error_code{};
}

std::error_code SystemDisk::syncFolder(const std::filesystem::path& folder) {
  int fd;
  do fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return lastError();
  std::error_code ec = sync(fd);
  ::close(fd);
  return ec;
}

void SystemDisk::remove(const std::filesystem::path& path) { ::unlink(path.c_str()); }

void SystemDisk::removeEach(std::span<const std::filesystem::path> paths) {
  onSeveralThreads(paths.size(), [&](size_t i) { remove(paths[i]); });
}

}  // namespace cc
