#pragma once
// Replaces a file as one step: the new bytes go to a temporary file in the
// same folder, which is flushed to the device, renamed over the old file, and
// the folder is flushed. A crash or a full disk at any moment leaves the old
// file or the new one, never a mix; a failed step leaves the old file in place
// and is reported, never retried into a success. Both stores write through it.
// Not for large files or appends: the whole file is written every time.
// Threads: one writer per thread; the disk it is given must outlive it.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/store/disk.h"

namespace cc {

enum class WriteStep { None, CreateFolder, Open, Write, Sync, Rename, SyncFolder };

std::string_view stepName(WriteStep step);

// ENOSPC or EDQUOT: nothing more can be written until space is freed.
bool isDiskFull(const std::error_code& error);

// The outcome of a replacement: which step failed (None: it worked) and why.
struct WriteResult {
  WriteStep failed = WriteStep::None;
  std::error_code error;
  explicit operator bool() const { return failed == WriteStep::None; }
  std::string description() const;  // "sync: Input/output error"
  // It failed because the disk (or the player's quota) is full.
  bool diskFull() const { return failed != WriteStep::None && isDiskFull(error); }
};

// One file of a batch: its name in the writer's folder and its new bytes.
struct FileBytes {
  std::string name;
  std::string bytes;
};

class AtomicWriter {
 public:
  AtomicWriter(Disk& disk, std::filesystem::path folder);

  // Replaces folder/fileName with `bytes`, creating the folder if needed.
  WriteResult replace(std::string_view fileName, std::string_view bytes);

  // Replaces many files, each one as one step, with one folder sync for all:
  // every new file is written and flushed, then all are renamed into place,
  // then the folder is flushed once. A crash leaves each file old or new, in
  // any mix; a failed step puts every old file back. For files whose order of
  // appearance does not matter: one that must only appear after them goes in
  // a replace() of its own afterwards. Names must differ.
  WriteResult replaceAll(std::span<const FileBytes> files);

  // Removes what an interrupted replacement of a file whose name starts with
  // `prefix` left behind (all such leftovers when the prefix is empty). Call once at start.
  // Only names of the writer's own making ("<file>.<pid>-<n>.tmp" / ".old") go:
  // anyone else's "*.tmp" in the folder stays.
  void removeLeftovers(std::string_view prefix = {}) const;

  // Renames a damaged folder/fileName out of the way, to "<fileName>.corrupt", or
  // ".corrupt2", ".corrupt3" ... when those are taken, and flushes the folder.
  // Returns the new path, or the error that kept the file where it was.
  std::filesystem::path keepAside(std::string_view fileName, std::error_code& error) const;

  const std::filesystem::path& folder() const { return folder_; }

 private:
  WriteResult ensureFolder();

  Disk& disk_;
  std::filesystem::path folder_;
  std::string tag_;  // keeps temporary names of two processes apart
  uint64_t counter_ = 0;
};

}  // namespace cc
