#pragma once
// Per-account request rates: a token bucket for each key (an account, or the
// caller's address before sign-in) that fills at `perSecond` up to `burst`.
// Kept in the server's memory: with several servers each one limits on its own.
// Thread-safe.

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace cc::server {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  // perSecond <= 0: no limit.
  RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(std::max(burst, 1.0)) {}

  // Takes one token for `key`; false when its bucket is empty.
  bool allow(const std::string& key, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens;
    Clock::time_point at;
  };
  void forgetFull(Clock::time_point now);

  double perSecond_, burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace cc::server
