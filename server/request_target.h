#pragma once
// The target of a request ("/classifica?nome=Anna%20B"): its path and its
// query's fields, percent-decoded ('+' is a space in the query). A target that
// does not start with '/' or holds a broken escape ("%zz", "%4") is refused.
// Decoded texts may hold any byte: whoever shows or logs one checks it.
// Pure functions.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cc::server {

struct RequestTarget {
  std::string path;
  std::vector<std::pair<std::string, std::string>> query;

  // The first field called `name`, or empty.
  std::string param(std::string_view name) const;
};

std::optional<RequestTarget> parseTarget(std::string_view target);

}  // namespace cc::server
