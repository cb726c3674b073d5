#pragma once
// A disk for tests that fails its N-th call (1-based: create, write, sync, link,
// rename, sync folder each count), or the first call of one name, and passes
// every other call to the real disk.
// A failing write first writes half of its bytes, as a full disk does.

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "engine/store/disk.h"

namespace cc::testing {

class FailingDisk : public Disk {
 public:
  explicit FailingDisk(int failAt = 0, std::errc error = std::errc::io_error) : failAt_(failAt), error_(error) {}

  // Fails the first call named `name` ("create", "write", "sync", "link", "rename", "sync folder").
  static std::shared_ptr<FailingDisk> on(std::string name, std::errc error = std::errc::io_error) {
    auto d = std::make_shared<FailingDisk>(0, error);
    d->failName_ = std::move(name);
    return d;
  }

  int calls() const { return calls_; }
  const std::vector<std::string>& log() const { return log_; }  // the calls made, by name

  std::error_code create(const std::filesystem::path& path, int& fd) override {
    if (fails("create")) return failure();
    return real_.create(path, fd);
  }
  std::error_code write(int fd, std::string_view bytes) override {
    if (fails("write")) {
      real_.write(fd, bytes.substr(0, bytes.size() / 2));
      return failure();
    }
    return real_.write(fd, bytes);
  }
  std::error_code sync(int fd) override { return fails("sync") ? failure() : real_.sync(fd); }
  void close(int fd) override { real_.close(fd); }
  std::error_code link(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return fails("link") ? failure() : real_.link(from, to);
  }
  std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return fails("rename") ? failure() : real_.rename(from, to);
  }
  std::error_code syncFolder(const std::filesystem::path& folder) override {
    return fails("sync folder") ? failure() : real_.syncFolder(folder);
  }
  void remove(const std::filesystem::path& path) override { real_.remove(path); }

 private:
  bool fails(const char* name) {
    log_.emplace_back(name);
    if (!failName_.empty() && failName_ == name) {
      failName_.clear();
      return true;
    }
    return ++calls_ == failAt_;
  }
  std::error_code failure() const { return std::make_error_code(error_); }

  SystemDisk real_;
  int failAt_;
  std::errc error_;
  int calls_ = 0;
  std::string failName_;
  std::vector<std::string> log_;
};

// A disk that is full while `full` holds: every write fails with "No space left
// on device" after writing half of its bytes; everything else goes to the real disk.
class FullDisk : public SystemDisk {
 public:
  bool full = true;
  int writes = 0;  // the writes tried, full or not

  std::error_code write(int fd, std::string_view bytes) override {
    ++writes;
    if (!full) return SystemDisk::write(fd, bytes);
    SystemDisk::write(fd, bytes.substr(0, bytes.size() / 2));
    return std::make_error_code(std::errc::no_space_on_device);
  }
};

}  // namespace cc::testing
