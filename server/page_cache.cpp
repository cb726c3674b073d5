#include "server/page_cache.h"

namespace cc::server {

Page PageCache::get(const std::string& key, const std::function<Page()>& make) {
  if (seconds_ <= 0) return make();
  {
    std::lock_guard lock(mutex_);
    if (auto it = entries_.find(key); it != entries_.end()) {
      // Fresh, or stale while another request is making the new one: no second query.
      if (fresh(it->second, clock_()) || it->second.refreshing) return it->second.page;
      it->second.refreshing = true;
    }
  }
  Page page;
  try {
    page = make();  // outside the lock: the database may take a while
  } catch (...) {
    std::lock_guard lock(mutex_);
    if (auto it = entries_.find(key); it != entries_.end()) it->second.refreshing = false;
    throw;
  }
  std::lock_guard lock(mutex_);
  if (page.status >= 500) {  // a failure is not kept
    if (auto it = entries_.find(key); it != entries_.end()) it->second.refreshing = false;
    return page;
  }
  int64_t now = clock_();
  if (entries_.size() >= maxEntries_ && !entries_.count(key)) {
    std::erase_if(entries_, [&](const auto& e) { return !fresh(e.second, now) && !e.second.refreshing; });
    if (entries_.size() >= maxEntries_) entries_.clear();
  }
  entries_[key] = {page, now, false};
  return page;
}

}  // namespace cc::server
