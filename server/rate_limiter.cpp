#include "server/rate_limiter.h"

#include <algorithm>

namespace cc::server {

namespace {
constexpr size_t kForgetAbove = 100'000;  // buckets kept before the full ones are dropped
}

bool RateLimiter::allow(const std::string& key, Clock::time_point now) {
  if (perSecond_ <= 0) return true;
  std::lock_guard lock(mutex_);
  if (buckets_.size() > kForgetAbove) forgetFull(now);
  auto [it, made] = buckets_.try_emplace(key, Bucket{burst_, now});
  Bucket& b = it->second;
  if (!made) {
    b.tokens = std::min(burst_, b.tokens + std::chrono::duration<double>(now - b.at).count() * perSecond_);
    b.at = now;
  }
  if (b.tokens < 1) return false;
  b.tokens -= 1;
  return true;
}

// A bucket that has filled up again says nothing a new one would not.
void RateLimiter::forgetFull(Clock::time_point now) {
  std::erase_if(buckets_, [&](const auto& kv) {
    return kv.second.tokens + std::chrono::duration<double>(now - kv.second.at).count() * perSecond_ >= burst_;
  });
}

}  // namespace cc::server
