#pragma once
// The public ranking's pages, rendered on the server: the best players with a
// search box, the players found by name, one player's page, and the same data
// as JSON. Self-contained (a small inline stylesheet in the game's colours, no
// scripts, fonts or anything else fetched), in Italian, with the game's number
// format ("1.234"). Every text that comes from a player is escaped.
// Pure functions.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cloud/cloud_value.h"
#include "server/leaderboard.h"

namespace cc::server {

// What a search by name asked and found.
struct NameSearch {
  std::string name;
  std::vector<RankedPlayer> found;
  std::string problem;  // non-empty: the search could not be made (shown instead)
};

std::string escapeHtml(std::string_view text);
// `text` fit for a page: bytes that are not UTF-8 and control characters each
// become U+FFFD, so a page declared UTF-8 always is.
std::string pageText(std::string_view text);
std::string groupedNumber(int64_t n);               // 1234567 -> "1.234.567"
std::string percentEncoded(std::string_view text);  // for a path segment or a query value

std::string leaderboardHtml(const std::vector<RankedPlayer>& best, const std::optional<NameSearch>& search);
std::string playerHtml(const RankedPlayer& player);
std::string noticeHtml(std::string_view message);  // a page that only says `message` (not found, too many requests)
CloudValue leaderboardJson(const std::vector<RankedPlayer>& best, const std::optional<NameSearch>& search);

}  // namespace cc::server
