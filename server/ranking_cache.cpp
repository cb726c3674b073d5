#include "server/ranking_cache.h"

#include <algorithm>

namespace cc::server {

namespace {
const CloudPath kPoints = CloudPath().child("punteggio");

}  // namespace

RankingCache::RankingCache(Store& store, std::chrono::milliseconds refreshEvery, Log log)
    : store_(store), log_(std::move(log)), keeps_(refreshEvery.count() > 0) {
  if (keeps_) refresher_ = std::thread([this, refreshEvery] { refreshLoop(refreshEvery); });
}

RankingCache::~RankingCache() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (refresher_.joinable()) refresher_.join();
}

bool RankingCache::before(const Entry& a, const Entry& b) {
  return a.points > b.points || (a.points == b.points && a.key > b.key);  // as the store: ties by key, last first
}

std::optional<double> RankingCache::pointsOf(const CloudValue& record) {
  if (!record.is_object()) return std::nullopt;
  auto it = record.find("punteggio");
  if (it == record.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

void RankingCache::load() {
  Snapshot s = store_.top(kPoints, kKept);
  std::vector<Entry> best;
  for (auto it = s.order().rbegin(); it != s.order().rend(); ++it) {
    const CloudValue& record = s.value()[*it];
    best.push_back({*it, record, pointsOf(record).value_or(0)});
  }
  std::lock_guard lock(mutex_);
  const bool same = best.size() == best_.size() &&
                    std::equal(best.begin(), best.end(), best_.begin(),
                               [](const Entry& a, const Entry& b) { return a.key == b.key && a.record == b.record; });
  if (!same) {
    best_ = std::move(best);
    ++version_;
  }
  loaded_ = true;
}

void RankingCache::refreshLoop(std::chrono::milliseconds every) {
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, every, [&] { return stopping_; })) {
    if (!loaded_) continue;  // nobody asked yet: nothing to keep fresh
    lock.unlock();
    try {
      load();
    } catch (const std::exception& e) {
      if (log_) log_(std::string("ranking refresh: ") + e.what());
    }
    lock.lock();
  }
}

Snapshot RankingCache::top(size_t n) {
  if (!keeps_) return store_.top(kPoints, std::min(n, kKept));
  bool loaded;
  {
    std::lock_guard lock(mutex_);
    loaded = loaded_;
  }
  if (!loaded) load();
  std::lock_guard lock(mutex_);
  const size_t count = std::min({n, kKept, best_.size()});
  CloudValue out = CloudValue::object();
  std::vector<std::string> order;
  order.reserve(count);
  for (size_t i = count; i-- > 0;) {  // ascending, as the store gives them
    out[best_[i].key] = best_[i].record;
    order.push_back(best_[i].key);
  }
  return Snapshot(std::string(), std::move(out), std::move(order));
}

void RankingCache::wrote(const CloudPath& path, const CloudValue& value) {
  if (path.isRoot()) return;
  const std::string& key = path.record();
  std::unique_lock lock(mutex_);
  if (!loaded_) return;
  const bool kept = std::any_of(best_.begin(), best_.end(), [&](const Entry& e) { return e.key == key; });
  if (!kept) {
    // A record not kept: only a new score can bring it in.
    const bool touchesPoints = path.keys().size() == 1 || (path.keys().size() == 2 && path.keys()[1] == "punteggio");
    if (!touchesPoints) return;
    std::optional<double> points = path.keys().size() == 1
                                       ? pointsOf(value)
                                       : (value.is_number() ? std::optional(value.get<double>()) : std::nullopt);
    if (!points) return;
    if (best_.size() >= kKept && !before(Entry{key, CloudValue(), *points}, best_.back())) return;
  }
  // The record as the store holds it now: an answer given again for a retried
  // write is an earlier value, which must not take the place of a later one.
  lock.unlock();
  Snapshot record = store_.read(CloudPath().child(key));
  lock.lock();
  std::erase_if(best_, [&](const Entry& e) { return e.key == key; });
  if (auto points = pointsOf(record.value())) {
    Entry entry{key, record.value(), *points};
    best_.insert(std::upper_bound(best_.begin(), best_.end(), entry, before), std::move(entry));
    if (best_.size() > kKept) best_.pop_back();
  }
  ++version_;
}

}  // namespace cc::server
