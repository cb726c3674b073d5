#include "server/leaderboard.h"

#include <algorithm>
#include <cmath>

namespace cc::server {

namespace {

const CloudPath kPoints = CloudPath().child("punteggio");

// A whole number from a leaf: a float after a fractional add is rounded, anything else is 0.
int64_t whole(const Snapshot& s) {
  const CloudValue& v = s.value();
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number_float() && std::isfinite(v.get<double>())) return std::llround(v.get<double>());
  return 0;
}

RankedPlayer playerOf(const Snapshot& record, int64_t place) {
  Snapshot name = record.child("nome");
  return {record.key(), name.value().is_string() ? name.value().get<std::string>() : std::string(), place,
          whole(record.child("punteggio")), whole(record.child("cubi"))};
}

}  // namespace

std::vector<RankedPlayer> Leaderboard::best(size_t n) {
  std::vector<Snapshot> rows = best_(n).children();  // ascending
  std::vector<RankedPlayer> out;
  int64_t place = 1;
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) out.push_back(playerOf(*it, place++));
  return out;
}

std::vector<RankedPlayer> Leaderboard::named(const std::string& name) {
  std::vector<RankedPlayer> out;
  for (auto& record : store_.recordsWithText(CloudPath().child("nome"), name, kMaxFound).children())
    out.push_back(playerOf(record, store_.placeOf(kPoints, record.key())));
  // Best first; the unranked last.
  std::stable_sort(out.begin(), out.end(), [](const RankedPlayer& a, const RankedPlayer& b) {
    return (a.place ? a.place : INT64_MAX) < (b.place ? b.place : INT64_MAX);
  });
  return out;
}

std::optional<RankedPlayer> Leaderboard::player(const std::string& id) {
  if (!CloudPath::validKey(id)) return std::nullopt;
  Snapshot record = store_.read(CloudPath().child(id));
  if (!record.exists() || !record.value().is_object()) return std::nullopt;
  return playerOf(record, store_.placeOf(kPoints, id));
}

}  // namespace cc::server
