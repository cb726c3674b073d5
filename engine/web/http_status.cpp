#include "engine/web/transport.h"

namespace cc {

namespace {
const char* usualReason(long status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 408:
      return "Request Timeout";
    case 410:
      return "Gone";
    case 429:
      return "Too Many Requests";
    case 500:
      return "Internal Server Error";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    default:
      return "";
  }
}
}  // namespace

std::string httpStatusText(long status, const std::string& reason) {
  std::string text = std::to_string(status);
  const std::string why = reason.empty() ? usualReason(status) : reason;
  if (!why.empty()) text += " " + why;
  return text;
}

}  // namespace cc
