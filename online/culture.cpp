#include "online/culture.h"

#include <cmath>
#include <cstdio>

namespace cc {

std::string Culture::grouped(std::string digits) const {
  std::string out;
  size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += groupSeparator;
    out += digits[i];
  }
  return out;
}

std::string Culture::wholeNumber(double value) const {
  double r = std::round(value);
  if (!std::isfinite(r)) return std::to_string(r);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", std::fabs(r));
  return (r < 0 ? "-" : "") + grouped(buf);
}

std::string Culture::currency(double value, int decimals) const {
  if (decimals < 0) decimals = 0;
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(value));
  std::string text = buf;
  std::string whole = text.substr(0, text.find('.'));
  std::string fraction = decimals > 0 ? text.substr(text.find('.') + 1) : std::string();
  bool negative = value < 0 && text.find_first_not_of("0.") != std::string::npos;
  std::string number = grouped(whole) + (decimals > 0 ? decimalSeparator + fraction : std::string());
  std::string sign = negative ? "-" : "";
  return symbolAfter ? sign + number + " " + currencySymbol : sign + currencySymbol + number;
}

}  // namespace cc
