#include "engine/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace cc {

namespace {
struct FdCloser {
  int fd;
  ~FdCloser() { ::close(fd); }
};

FileContents failed(ReadStatus status, int err = 0) {
  FileContents out;
  out.status = status;
  if (err) out.error = std::error_code(err, std::generic_category());
  return out;
}
}  // namespace

std::string FileContents::description(const std::filesystem::path& path) const {
  switch (status) {
    case ReadStatus::Read:
      return "read " + path.string();
    case ReadStatus::Absent:
      return "no such file: " + path.string();
    case ReadStatus::NotAFile:
      return "not a regular file: " + path.string();
    case ReadStatus::TooLarge:
      return "too large: " + path.string();
    case ReadStatus::Failed:
      break;
  }
  return "cannot read " + path.string() + (error ? ": " + error.message() : std::string());
}

FileContents readWholeFile(const std::filesystem::path& path, size_t maxBytes) {
  // Without blocking: a pipe in a file's place would otherwise wait for a writer for ever.
  // (Regular files, the only ones read, ignore the flag.)
  int fd;
  do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOATIME);
  while (fd < 0 && errno == EINTR);
  if (fd < 0 && errno == EPERM) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // not our file
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return failed(ReadStatus::Absent, err);
    if (err == EISDIR) return failed(ReadStatus::NotAFile, err);
    return failed(ReadStatus::Failed, err);
  }
  FdCloser closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) < 0) return failed(ReadStatus::Failed, errno);
  if (!S_ISREG(st.st_mode)) return failed(ReadStatus::NotAFile);
  if (static_cast<uint64_t>(st.st_size) > maxBytes) return failed(ReadStatus::TooLarge);

  FileContents out;
  out.bytes.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  for (;;) {
    if (got == out.bytes.size()) {  // the file grew since fstat
      if (got >= maxBytes) {
        char probe;
        ssize_t n;
        do n = ::read(fd, &probe, 1);
        while (n < 0 && errno == EINTR);
        if (n < 0) return failed(ReadStatus::Failed, errno);
        if (n == 0) break;
        return failed(ReadStatus::TooLarge);
      }
      out.bytes.resize(std::min(maxBytes, out.bytes.size() + 4096));
    }
    ssize_t n = ::read(fd, out.bytes.data() + got, out.bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failed(ReadStatus::Failed, errno);
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  out.bytes.resize(got);
  out.status = ReadStatus::Read;
  return out;
}

}  // namespace cc
