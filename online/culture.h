#pragma once
// The device's number and currency formats, as the ranking screen shows
// places and sums: Italian by default ("1.234", "12,50 €"). An engine
// service (engine.service<Culture>()); tests and other builds provide another.
// Main thread only.

#include <string>

namespace cc {

class Culture {
 public:
  std::string groupSeparator = ".";
  std::string decimalSeparator = ",";
  std::string currencySymbol = "€";
  bool symbolAfter = true;  // "12,50 €"; false: "€12.50"

  static Culture italian() { return {}; }
  static Culture english() { return {",", ".", "$", false}; }

  // Rounded to a whole number, with group separators every three digits.
  std::string wholeNumber(double value) const;
  // With exactly `decimals` decimals, group separators, and the currency symbol.
  std::string currency(double value, int decimals = 2) const;

 private:
  std::string grouped(std::string digits) const;
};

}  // namespace cc
