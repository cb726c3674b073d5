#pragma once
// The public ranking as people outside the game look it up: the best players,
// players found by name with their place, one player by id. Built from the
// records of the store (`nome`, `punteggio`, `cubi` under each account's id),
// highest `punteggio` first, places as the store counts them.
// Thread-safe as the store is; no cache of its own (the web layer keeps one).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/store.h"

namespace cc::server {

struct RankedPlayer {
  std::string id;
  std::string name;
  int64_t place = 0;  // 1-based; 0: not ranked (no points yet)
  int64_t points = 0;
  int64_t quizzes = 0;
};

class Leaderboard {
 public:
  static constexpr size_t kMaxFound = 20;  // players of one name shown at once

  // `best` gives the best records as Store::top() does (the service's kept copy).
  using Best = std::function<Snapshot(size_t n)>;
  Leaderboard(Store& store, Best best) : store_(store), best_(std::move(best)) {}

  std::vector<RankedPlayer> best(size_t n);
  // The players called exactly `name`, best first.
  std::vector<RankedPlayer> named(const std::string& name);
  std::optional<RankedPlayer> player(const std::string& id);

 private:
  Store& store_;
  Best best_;
};

}  // namespace cc::server
