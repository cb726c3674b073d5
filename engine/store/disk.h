#pragma once
// The file-system calls a safe file replacement makes, behind one small
// interface so a test can put a failing disk in their place (see
// engine/testing/failing_disk.h). SystemDisk is the real one (POSIX).
// Not a general file API: only what AtomicWriter needs.
// Threads: a Disk holds no state of its own; SystemDisk may be used from any
// thread, and does the calls of syncEach() and removeEach() on several threads
// at once (a class made from it must keep its sync() and remove() safe for that).

#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <system_error>

namespace cc {

class Disk {
 public:
  virtual ~Disk() = default;

  // Creates (or empties) a file for writing; on success `fd` is its descriptor.
  virtual std::error_code create(const std::filesystem::path& path, int& fd) = 0;
  // Writes every byte (a short write is carried on, not reported).
  virtual std::error_code write(int fd, std::string_view bytes) = 0;
  // Flushes the file's data and size to the device.
  virtual std::error_code sync(int fd) = 0;
  // Flushes every file of a batch; the first failure, if any. Here one after
  // the other, stopping at a failure.
  virtual std::error_code syncEach(std::span<const int> fds);
  // Starts writing the file's data out without waiting, so that syncing many
  // files one after the other waits for the device once rather than once each.
  // A hint: failures show in sync().
  virtual void startFlush(int /*fd*/) {}
  virtual void close(int fd) = 0;
  // A second name for an existing file (used to keep the old file until the new one is safe).
  virtual std::error_code link(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Replaces `to` by `from` in one step.
  virtual std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Flushes a folder's entries (a rename is only durable once its folder is synced).
  virtual std::error_code syncFolder(const std::filesystem::path& folder) = 0;
  // Best effort; a missing file is not an error.
  virtual void remove(const std::filesystem::path& path) = 0;
  // remove() of every path, in no particular order.
  virtual void removeEach(std::span<const std::filesystem::path> paths);
};

class SystemDisk : public Disk {
 public:
  std::error_code create(const std::filesystem::path& path, int& fd) override;
  std::error_code write(int fd, std::string_view bytes) override;
  std::error_code sync(int fd) override;
  // Many flushes in flight at once share the device's cache flushes, where one
  // after the other each waits for its own; every file is flushed even when
  // one fails.
  std::error_code syncEach(std::span<const int> fds) override;
  void startFlush(int fd) override;
  void close(int fd) override;
  std::error_code link(const std::filesystem::path& from, const std::filesystem::path& to) override;
  std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  std::error_code syncFolder(const std::filesystem::path& folder) override;
  void remove(const std::filesystem::path& path) override;
  // Removing a file waits for the device to free its blocks: many at once wait together.
  void removeEach(std::span<const std::filesystem::path> paths) override;
};

}  // namespace cc
