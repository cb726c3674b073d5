#pragma once
// Reads local files for Web on a worker thread of its own, so a slow disk
// never stalls the frame. Only regular files are read (a pipe could block
// forever), up to the size cap.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "engine/web/transport.h"

namespace cc::detail {

// The local path of a "file:" address or a plain path; empty when the address
// is a file address of another host or is malformed.
std::filesystem::path localPath(const std::string& address);

class FileReader {
 public:
  FileReader();
  ~FileReader();                           // waits for the file being read; queued reads are dropped
  FileReader(const FileReader&) = delete;  // owns a thread
  FileReader& operator=(const FileReader&) = delete;

  void read(std::filesystem::path file, size_t maxBytes, FetchDone done);

 private:
  struct Job {
    std::filesystem::path file;
    size_t maxBytes;
    FetchDone done;
  };
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::thread worker_;  // last: starts once the rest exists
};

}  // namespace cc::detail
