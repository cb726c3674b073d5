#pragma once
// Pages kept for a second or two, so a busy public page costs the database a
// few queries a second however many people load it. Bounded in entries: when
// full, the stale ones go, and if none is stale, all of them.
// Thread-safe. While one request makes a page anew, the others get the one
// before it; only two first requests for a page at once may both make it.

#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/identity/token.h"

namespace cc::server {

struct Page {
  int status = 200;
  std::string type;  // the Content-Type
  std::string body;
};

class PageCache {
 public:
  PageCache(WallClock clock, int64_t seconds, size_t maxEntries = 4096)
      : clock_(std::move(clock)), seconds_(seconds), maxEntries_(maxEntries) {}

  // The page kept under `key` while it is fresh, else make()'s, then kept.
  Page get(const std::string& key, const std::function<Page()>& make);

 private:
  struct Entry {
    Page page;
    int64_t madeAt = 0;
    bool refreshing = false;  // a request is making its successor
  };
  bool fresh(const Entry& e, int64_t now) const { return now - e.madeAt < seconds_; }

  WallClock clock_;
  int64_t seconds_;
  size_t maxEntries_;
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace cc::server
