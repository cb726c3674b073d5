#include "engine/store/atomic_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace cc {

namespace {
constexpr std::string_view kTemporarySuffix = ".tmp";  // the new bytes, not yet in place
constexpr std::string_view kKeptSuffix = ".old";       // the old file, until the new one is safe

bool endsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

bool allDigits(std::string_view s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos; }

// "<file>.<pid>-<n>" followed by one of the two suffixes, as replace() names them.
bool isOwnLeftover(std::string_view name) {
  std::string_view stem;
  if (endsWith(name, kTemporarySuffix))
    stem = name.substr(0, name.size() - kTemporarySuffix.size());
  else if (endsWith(name, kKeptSuffix))
    stem = name.substr(0, name.size() - kKeptSuffix.size());
  else
    return false;
  const size_t dot = stem.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view tag = stem.substr(dot + 1);
  const size_t dash = tag.find('-');
  return dash != std::string_view::npos && allDigits(tag.substr(0, dash)) && allDigits(tag.substr(dash + 1));
}
}  // namespace

std::string_view stepName(WriteStep step) {
  switch (step) {
    case WriteStep::None:
      return "none";
    case WriteStep::CreateFolder:
      return "create folder";
    case WriteStep::Open:
      return "open";
    case WriteStep::Write:
      return "write";
    case WriteStep::Sync:
      return "sync";
    case WriteStep::Rename:
      return "rename";
    case WriteStep::SyncFolder:
      return "sync folder";
  }
  return "?";
}

bool isDiskFull(const std::error_code& error) {
  return error == std::errc::no_space_on_device || error == std::error_code(EDQUOT, std::generic_category());
}

std::string WriteResult::description() const {
  if (*this) return "ok";
  return std::string(stepName(failed)) + ": " + error.message();
}

AtomicWriter::AtomicWriter(Disk& disk, std::filesystem::path folder)
    : disk_(disk), folder_(std::move(folder)), tag_(std::to_string(::getpid())) {}

WriteResult AtomicWriter::ensureFolder() {
  // Asked every time (one stat when it exists): the folder may be removed while the game runs.
  std::error_code ec;
  if (std::filesystem::create_directories(folder_, ec)) {
    // A new folder is only durable once its parent's entries are.
    if (auto e = disk_.syncFolder(folder_.parent_path())) return {WriteStep::CreateFolder, e};
  } else if (ec) {
    return {WriteStep::CreateFolder, ec};
  }
  return {};
}

WriteResult AtomicWriter::replace(std::string_view fileName, std::string_view bytes) {
  if (auto r = ensureFolder(); !r) return r;
  const std::string stem = std::string(fileName) + "." + tag_ + "-" + std::to_string(++counter_);
  const auto target = folder_ / fileName;
  const auto temporary = folder_ / (stem + std::string(kTemporarySuffix));
  const auto kept = folder_ / (stem + std::string(kKeptSuffix));

  int fd = -1;
  if (auto e = disk_.create(temporary, fd)) return {WriteStep::Open, e};
  auto abandon = [&](WriteStep step, std::error_code e) {
    disk_.close(fd);
    disk_.remove(temporary);
    return WriteResult{step, e};
  };
  if (auto e = disk_.write(fd, bytes)) return abandon(WriteStep::Write, e);
  if (auto e = disk_.sync(fd)) return abandon(WriteStep::Sync, e);
  disk_.close(fd);

  // A second name for the old file lets a failed folder sync put it back.
  // Without one (no old file, or a file system without links) there is nothing to put back.
  const std::error_code keepError = disk_.link(target, kept);
  const bool hadOld = !keepError;
  const bool wasAbsent = keepError == std::errc::no_such_file_or_directory;
  if (auto e = disk_.rename(temporary, target)) {
    disk_.remove(temporary);
    if (hadOld) disk_.remove(kept);
    return {WriteStep::Rename, e};
  }
  if (auto e = disk_.syncFolder(folder_)) {
    // The rename may or may not reach the device: the commit failed, so the old state is what stays.
    if (hadOld)
      disk_.rename(kept, target);
    else if (wasAbsent)
      disk_.remove(target);
    disk_.syncFolder(folder_);
    return {WriteStep::SyncFolder, e};
  }
  if (hadOld) disk_.remove(kept);
  return {};
}

WriteResult AtomicWriter::replaceAll(std::span<const FileBytes> files) {
  if (files.empty()) return {};
  if (auto r = ensureFolder(); !r) return r;
  struct Pending {
    std::filesystem::path target, temporary, kept;
    bool hadOld = false, wasAbsent = false, renamed = false;
  };
  std::vector<Pending> pending(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string stem = files[i].name + "." + tag_ + "-" + std::to_string(++counter_);
    pending[i].target = folder_ / files[i].name;
    pending[i].temporary = folder_ / (stem + std::string(kTemporarySuffix));
    pending[i].kept = folder_ / (stem + std::string(kKeptSuffix));
  }
  auto removeTemporaries = [&](size_t from) {
    for (size_t i = from; i < pending.size(); ++i) disk_.remove(pending[i].temporary);
  };

  // Written in groups, so that a large batch never holds too many files open;
  // within a group all data goes out before the first sync waits for it.
  constexpr size_t kGroup = 64;
  for (size_t first = 0; first < files.size(); first += kGroup) {
    const size_t last = std::min(files.size(), first + kGroup);
    std::vector<int> fds;
    fds.reserve(last - first);
    auto abandon = [&](WriteStep step, std::error_code e) {
      for (int fd : fds) disk_.close(fd);
      removeTemporaries(0);
      return WriteResult{step, e};
    };
    for (size_t i = first; i < last; ++i) {
      int fd = -1;
      if (auto e = disk_.create(pending[i].temporary, fd)) return abandon(WriteStep::Open, e);
      fds.push_back(fd);
      if (auto e = disk_.write(fd, files[i].bytes)) return abandon(WriteStep::Write, e);
      disk_.startFlush(fd);
    }
    if (auto e = disk_.syncEach(fds)) return abandon(WriteStep::Sync, e);
    for (int fd : fds) disk_.close(fd);
  }

  // Puts back every old file of those renamed so far, as replace() does for one.
  auto putBack = [&] {
    for (Pending& p : pending) {
      if (p.renamed) {
        if (p.hadOld)
          disk_.rename(p.kept, p.target);
        else if (p.wasAbsent)
          disk_.remove(p.target);
      } else if (p.hadOld) {
        disk_.remove(p.kept);
      }
    }
    disk_.syncFolder(folder_);
  };
  for (size_t i = 0; i < pending.size(); ++i) {
    Pending& p = pending[i];
    const std::error_code keepError = disk_.link(p.target, p.kept);
    p.hadOld = !keepError;
    p.wasAbsent = keepError == std::errc::no_such_file_or_directory;
    if (auto e = disk_.rename(p.temporary, p.target)) {
      removeTemporaries(i);
      putBack();
      return {WriteStep::Rename, e};
    }
    p.renamed = true;
  }
  if (auto e = disk_.syncFolder(folder_)) {
    putBack();
    return {WriteStep::SyncFolder, e};
  }
  std::vector<std::filesystem::path> kept;
  for (Pending& p : pending)
    if (p.hadOld) kept.push_back(std::move(p.kept));
  disk_.removeEach(kept);
  return {};
}

void AtomicWriter::removeLeftovers(std::string_view prefix) const {
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(folder_, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    if (isOwnLeftover(name) && it->is_regular_file(ec)) disk_.remove(it->path());
  }
}

std::filesystem::path AtomicWriter::keepAside(std::string_view fileName, std::error_code& error) const {
  const auto file = folder_ / fileName;
  // The next free name, so an older kept copy is not lost either.
  auto aside = std::filesystem::path(file.string() + ".corrupt");
  std::error_code ec;
  for (int n = 2; std::filesystem::symlink_status(aside, ec).type() != std::filesystem::file_type::not_found; ++n)
    aside = file.string() + ".corrupt" + std::to_string(n);
  error = disk_.rename(file, aside);
  if (error) return {};
  disk_.syncFolder(folder_);
  return aside;
}

}  // namespace cc
