#pragma once
// What every fuzz target needs beside its own checks: a scratch folder of its
// own, and a way to stop with the input that broke a rule.
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace cc::fuzz {

// A new folder under the system's temporary one, named after the target.
inline std::filesystem::path scratchFolder(const std::string& target) {
  std::string name = (std::filesystem::temp_directory_path() / ("fuzz-" + target + "-XXXXXX")).string();
  if (!::mkdtemp(name.data())) std::abort();
  return name;
}

// Prints which rule broke and the input (under a heading that says what it is), then aborts.
[[noreturn]] inline void fault(const char* what, const std::string& input, const char* kind = "text") {
  std::fprintf(stderr, "%s\n--- %s ---\n%s\n", what, kind, input.c_str());
  std::abort();
}

}  // namespace cc::fuzz
