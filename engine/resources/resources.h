#pragma once
// Built-in resources: pictures and sound clips shipped in the assets folder,
// loaded by path ("Images/cat", "Sounds/ding.wav"; the extension may be left
// out) and kept once loaded, so every holder shares one copy. A path that
// names nothing gives null without an error: question files name resources
// that a build may not ship. Not for downloads (see engine/web/web.h).
// Threads: main thread only.

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/media/media.h"

namespace cc {

class Engine;

// The assets folder when the game gives none (EngineOptions::assetsDir):
// `assets/` next to the executable, else `assets` in the working folder.
std::filesystem::path defaultAssetsDir();

class Resources {
 public:
  explicit Resources(Engine& engine);
  Resources(Engine& engine, std::filesystem::path assetsDir);
  Resources(const Resources&) = delete;  // holds the engine's cache
  Resources& operator=(const Resources&) = delete;

  // Null when nothing fits the path or the path leaves the assets folder.
  // A file that is there but does not decode is logged as a warning.
  Picture picture(std::string_view path);
  SoundClip soundClip(std::string_view path);

  const std::filesystem::path& assetsDir() const { return assetsDir_; }
  // Forgets what was loaded (holders keep their copies).
  void clear();

 private:
  // The file for a path, trying the extensions in order when it has none that exists.
  std::filesystem::path locate(std::string_view path, std::initializer_list<const char*> extensions) const;

  Engine& engine_;
  std::filesystem::path assetsDir_;
  std::unordered_map<std::string, Picture> pictures_;  // misses are kept too, as null
  std::unordered_map<std::string, SoundClip> clips_;
};

}  // namespace cc
