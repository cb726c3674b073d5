#pragma once
// Where the game's assets are. An installed executable finds them beside
// itself (<prefix>/bin/centocubi → <prefix>/share/centocubi/assets), wherever
// it was built; a program run from its build folder uses the source tree's
// folder it was built from. A copy carried anywhere else finds none: the
// empty path, so it can say so rather than play with nothing.

#include <filesystem>

namespace cc {

inline std::filesystem::path assetFolder(const std::filesystem::path& builtIn, const std::filesystem::path& buildTree) {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return builtIn;  // no way to tell where it runs from: the folder it was built with
  const auto installed = exe.parent_path().parent_path() / "share" / "centocubi" / "assets";
  if (std::filesystem::is_directory(installed / "questions", ec)) return installed;
  const auto inside =
      std::filesystem::weakly_canonical(exe, ec).lexically_relative(std::filesystem::weakly_canonical(buildTree, ec));
  if (!inside.empty() && *inside.begin() != ".." && std::filesystem::is_directory(builtIn, ec)) return builtIn;
  return {};
}

}  // namespace cc
