#pragma once
// The hundred best records by `punteggio`, kept in the service's memory so the
// ranking costs no database call: brought up to date at once by this server's
// own writes, and read again from the store every `refreshEvery`, so servers
// sharing one database agree within that time (a write by another server, or
// a record of this one falling below one it has not seen).
// Thread-safe: any thread asks and writes; a thread of its own refreshes.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/store.h"

namespace cc::server {

class RankingCache {
 public:
  static constexpr size_t kKept = 100;
  using Log = std::function<void(const std::string&)>;

  // `refreshEvery` 0: nothing kept, every top() reads the store.
  RankingCache(Store& store, std::chrono::milliseconds refreshEvery, Log log);
  ~RankingCache();
  RankingCache(const RankingCache&) = delete;  // owns a thread
  RankingCache& operator=(const RankingCache&) = delete;

  // The best `n` (at most kKept) as Store::top() gives them; read from the
  // store the first time, or while it could not be read.
  Snapshot top(size_t n);
  // The store has taken a write of `value` at `path` (for an add, `value` is
  // the sum it answered): a kept record, or one whose new score brings it in,
  // is read again from the store.
  void wrote(const CloudPath& path, const CloudValue& value);
  // Changes with every change of what is kept, so an answer made from top()
  // can be kept until it moves.
  uint64_t version() const { return version_.load(); }

 private:
  struct Entry {
    std::string key;
    CloudValue record;
    double points = 0;
  };
  static bool before(const Entry& a, const Entry& b);  // a ranks higher
  void load();                                         // from the store, replacing what is kept
  void refreshLoop(std::chrono::milliseconds every);
  static std::optional<double> pointsOf(const CloudValue& record);

  Store& store_;
  Log log_;
  bool keeps_;
  std::mutex mutex_;
  std::vector<Entry> best_;  // highest first, at most kKept
  bool loaded_ = false;
  std::atomic<uint64_t> version_{0};
  bool stopping_ = false;
  std::condition_variable wake_;
  std::thread refresher_;
};

}  // namespace cc::server
