#include "app/quizfile/asset_resources.h"

#include <system_error>

namespace cc {
namespace {

namespace fs = std::filesystem;

bool staysInside(const fs::path& relative) {
  if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return false;
  for (const fs::path& part : relative)
    if (part == "..") return false;
  return true;
}

// Whether `path` ("Images/gatto") names a file under `root`, with or without extension.
bool exists(const fs::path& root, const std::string& path) {
  const fs::path relative(path);
  if (!staysInside(relative) || !relative.has_filename()) return false;
  const fs::path full = root / relative;
  std::error_code ec;
  if (fs::is_regular_file(full, ec)) return true;
  for (fs::directory_iterator it(full.parent_path(), ec), end; !ec && it != end; it.increment(ec))
    if (it->path().stem() == full.filename() && it->is_regular_file(ec)) return true;
  return false;
}

// The name after the folder, as question files write it.
std::string leafName(const std::string& path) { return path.substr(path.find('/') + 1); }

}  // namespace

QuestionResources assetResources(fs::path assetsDir) {
  QuestionResources r;
  r.picture = [assetsDir](const std::string& path) -> Picture {
    if (!exists(assetsDir, path)) return nullptr;
    auto p = std::make_shared<PictureData>();
    p->name = leafName(path);
    return p;
  };
  r.sound = [assetsDir](const std::string& path) -> SoundClip {
    if (!exists(assetsDir, path)) return nullptr;
    auto c = std::make_shared<SoundClipData>();
    c->name = leafName(path);
    return c;
  };
  return r;
}

}  // namespace cc
