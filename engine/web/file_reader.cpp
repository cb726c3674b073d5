#include "engine/web/file_reader.h"

#include <cctype>

#include "engine/read_file.h"

namespace cc::detail {

namespace fs = std::filesystem;

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool percentDecode(const std::string& in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    if (i + 2 >= in.size()) return false;
    int hi = hexValue(in[i + 1]), lo = hexValue(in[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += char(hi * 16 + lo);
    i += 2;
  }
  return out.find('\0') == std::string::npos;
}

bool startsWithNoCase(const std::string& s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

FetchResult readFile(const fs::path& file, size_t maxBytes) {
  FetchResult r;
  FileContents read = readWholeFile(file, maxBytes);
  if (read) {
    r.body = std::move(read.bytes);
    return r;
  }
  r.error = kFailed;
  r.detail = read.status == ReadStatus::TooLarge
                 ? "larger than " + std::to_string(maxBytes) + " bytes: " + file.string()
                 : read.description(file);
  return r;
}

}  // namespace

fs::path localPath(const std::string& address) {
  if (!startsWithNoCase(address, "file:")) return address;
  std::string rest = address.substr(5);
  if (rest.starts_with("//")) {
    rest.erase(0, 2);
    if (startsWithNoCase(rest, "localhost/")) rest.erase(0, 9);
    if (!rest.starts_with('/')) return {};  // a file on another host
  }
  // "file:///" followed by an absolute path gives several slashes: one is meant.
  size_t slashes = rest.find_first_not_of('/');
  if (slashes != std::string::npos && slashes > 1) rest.erase(0, slashes - 1);
  std::string decoded;
  if (rest.empty() || !percentDecode(rest, decoded)) return {};
  return decoded;
}

FileReader::FileReader() : worker_([this] { run(); }) {}

FileReader::~FileReader() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_one();
  worker_.join();
}

void FileReader::read(fs::path file, size_t maxBytes, FetchDone done) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({std::move(file), maxBytes, std::move(done)});
  }
  wake_.notify_one();
}

void FileReader::run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job.done(readFile(job.file, job.maxBytes));
  }
}

}  // namespace cc::detail
