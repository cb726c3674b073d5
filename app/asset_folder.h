#pragma once
// Where the game's assets are. An installed executable finds them beside
// itself (<prefix>/bin/centocubi → <prefix>/share/centocubi/assets), wherever
// it was built; a program run from its build folder uses the source tree's
// folder it was built from.

#include <filesystem>

namespace cc {

inline std::filesystem::path assetFolder(const std::filesystem::path& builtIn) {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const auto installed = exe.parent_path().parent_path() / "share" / "centocubi" / "assets";
    if (std::filesystem::is_directory(installed / "questions", ec)) return installed;
  }
  return builtIn;
}

}  // namespace cc
