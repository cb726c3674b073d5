#include "engine/resources/resources.h"

#include <unistd.h>

#include <span>
#include <vector>

#include "engine/engine.h"
#include "engine/media/decode.h"
#include "engine/read_file.h"

namespace cc {

namespace fs = std::filesystem;

namespace {

// A resource path is relative and stays below the assets folder: question
// files come from the web, and "Images/../../secret" must not reach out.
bool safeRelative(const fs::path& p) {
  if (p.empty() || p.is_absolute() || p.has_root_name()) return false;
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

// The resource's own name: the path below its top folder ("Images/cat" -> "cat"),
// which is what question files write back.
std::string resourceName(std::string_view path) {
  auto slash = path.find('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

template <class T, class Decode>
T load(Engine& engine, std::unordered_map<std::string, T>& cache, std::string_view path, const fs::path& file,
       Decode decode) {
  auto [it, fresh] = cache.try_emplace(std::string(path));
  if (!fresh || file.empty()) return it->second;
  const FileContents read = readWholeFile(file);
  if (!read) {
    engine.log().warning("cannot load resource " + std::string(path) + ": " + read.description(file));
    return it->second;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(read.bytes.data());
  auto decoded = decode(std::span<const uint8_t>(bytes, read.bytes.size()), resourceName(path));
  if (!decoded) engine.log().warning("cannot load resource " + std::string(path) + ": " + decoded.error);
  it->second = std::move(decoded.value);
  return it->second;
}

}  // namespace

fs::path defaultAssetsDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && fs::is_directory(exe.parent_path() / "assets", ec)) return exe.parent_path() / "assets";
  return "assets";
}

Resources::Resources(Engine& engine)
    : Resources(engine, engine.assetsDir().empty() ? defaultAssetsDir() : engine.assetsDir()) {}

Resources::Resources(Engine& engine, fs::path assetsDir) : engine_(engine), assetsDir_(std::move(assetsDir)) {}

fs::path Resources::locate(std::string_view path, std::initializer_list<const char*> extensions) const {
  fs::path relative(path);
  if (!safeRelative(relative)) return {};
  std::error_code ec;
  fs::path exact = assetsDir_ / relative;
  if (relative.has_extension() && fs::is_regular_file(exact, ec)) return exact;
  for (const char* ext : extensions) {
    fs::path candidate = exact;
    candidate += ext;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return {};
}

Picture Resources::picture(std::string_view path) {
  if (auto it = pictures_.find(std::string(path)); it != pictures_.end()) return it->second;
  return load(engine_, pictures_, path, locate(path, {".png", ".jpg", ".jpeg"}),
              [](std::span<const uint8_t> b, std::string n) { return decodePicture(b, std::move(n)); });
}

SoundClip Resources::soundClip(std::string_view path) {
  if (auto it = clips_.find(std::string(path)); it != clips_.end()) return it->second;
  return load(engine_, clips_, path, locate(path, {".wav", ".ogg"}),
              [](std::span<const uint8_t> b, std::string n) { return decodeSoundClip(b, std::move(n)); });
}

void Resources::clear() {
  pictures_.clear();
  clips_.clear();
}

}  // namespace cc
