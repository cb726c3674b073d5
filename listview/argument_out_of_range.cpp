/*
 * Formats the list's position error and throws it when a bounds check fails.
 */
#include "listview/argument_out_of_range.h"

namespace cc {

// The base is initialised first, so its text is composed before the strings are moved from.
ArgumentOutOfRange::ArgumentOutOfRange(std::string paramName, int64_t actualValue, std::string message)
    : std::out_of_range(message + " (parameter '" + paramName + "', actual value " + std::to_string(actualValue) + ")"),
      paramName_(std::move(paramName)),
      actualValue_(actualValue),
      message_(std::move(message)) {}

void detail::checkItemIndex(int64_t index, int64_t count) {
  // With count 0, every index throws.
  if (index < 0 || index >= count) throw ArgumentOutOfRange("index", index, "Invalid item index");
}

}  // namespace cc
