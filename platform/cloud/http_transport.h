#pragma once
// JSON over HTTP for the networked cloud, through libcurl: one connection kept
// alive between calls, a deadline on each call. A call that never got an
// answer (refused, timed out, cut) says so, apart from an answer with an
// error status. Credentials go in headers and never into a log line.
// Internal to platform/cloud. One thread at a time.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/cloud/cloud_value.h"

namespace cc {

struct HttpAnswer {
  bool reached = false;  // false: no answer came (the text says why)
  long status = 0;
  CloudValue body;   // the JSON body (null when it was not JSON)
  std::string text;  // why nothing came back
};

class HttpTransport {
 public:
  HttpTransport(std::string baseUrl, std::chrono::milliseconds deadline);
  ~HttpTransport();
  HttpTransport(const HttpTransport&) = delete;  // owns the connection
  HttpTransport& operator=(const HttpTransport&) = delete;

  // POSTs `body` to baseUrl + path; `headers` are "Name: value" lines.
  HttpAnswer post(const std::string& path, const CloudValue& body, const std::vector<std::string>& headers = {});

 private:
  struct Handle;
  std::string base_;
  std::chrono::milliseconds deadline_;
  std::unique_ptr<Handle> handle_;
};

}  // namespace cc
