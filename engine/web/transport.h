#pragma once
// The seam under Web for http and https: the libcurl transport and the
// scripted fake implement it. A transport fetches bytes; Web decodes them.
// Threads: fetch() is called on the main thread; `done` may be called on any
// thread, once, unless the transport is destroyed first.

#include <functional>
#include <string>

#include "engine/web/web.h"

namespace cc {

struct FetchRequest {
  std::string address;
  WebSettings settings;
  std::string method = "GET";  // "GET", or "DELETE" for Web::deleteRequest
};

struct FetchResult {
  std::string body;
  long status = 0;
  std::string error;   // the error text (see web.h); empty on success
  std::string detail;  // why, for developers
};

using FetchDone = std::function<void(FetchResult)>;

class WebTransport {
 public:
  virtual ~WebTransport() = default;
  virtual void fetch(const FetchRequest& request, FetchDone done) = 0;
};

// "404 Not Found": the code first, then the reason the server gave, else the usual one.
std::string httpStatusText(long status, const std::string& reason = {});

// The libcurl transport (one worker thread for all transfers).
std::unique_ptr<WebTransport> makeCurlTransport();

}  // namespace cc
