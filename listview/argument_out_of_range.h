#pragma once
// The error of a call given a position outside the list: it names the
// parameter, carries the value it was given and a message for the developer.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace cc {

class ArgumentOutOfRange : public std::out_of_range {
 public:
  ArgumentOutOfRange(std::string paramName, int64_t actualValue, std::string message);

  const std::string& paramName() const { return paramName_; }
  int64_t actualValue() const { return actualValue_; }
  const std::string& message() const { return message_; }

 private:
  std::string paramName_;
  int64_t actualValue_;
  std::string message_;
};

namespace detail {
// Throws the list's "Invalid item index" error unless 0 <= index < count.
void checkItemIndex(int64_t index, int64_t count);
}  // namespace detail

}  // namespace cc
