#pragma once
// A log line made safe to print: every control character (line ends, escape
// sequences, NUL) and the backslash are written as \xNN, so text from a
// request (a decoded path, a name) can never start a line of its own or
// restyle the terminal. Pure function.

#include <string>
#include <string_view>

namespace cc::server {

std::string escapedForLog(std::string_view line);

}  // namespace cc::server
