#pragma once
// Reads a whole file into memory, the one way the engine and its tools do it:
// a missing file, something that is not a regular file, a file larger than the
// caller allows and a read error are told apart, and a read error is never
// taken for a shorter file. Not for large or streamed data.
// Threads: any thread.

#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>

namespace cc {

enum class ReadStatus { Read, Absent, NotAFile, TooLarge, Failed };

struct FileContents {
  ReadStatus status = ReadStatus::Failed;
  std::string bytes;      // the whole file when status is Read, else empty
  std::error_code error;  // why it failed, when the system said
  explicit operator bool() const { return status == ReadStatus::Read; }
  // "no such file: PATH", "not a regular file: PATH", "cannot read PATH: why" ...
  std::string description(const std::filesystem::path& path) const;
};

// Without touching the file's access time where the system allows (an access-time
// update is a journal write that would wait behind other files' syncs).
FileContents readWholeFile(const std::filesystem::path& path, size_t maxBytes = std::numeric_limits<size_t>::max());

}  // namespace cc
