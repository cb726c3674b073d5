#include "engine/store/save_store.h"

#include <charconv>
#include <cmath>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/store/stored_number.h"

namespace cc {

using Json = nlohmann::ordered_json;

namespace {

[[noreturn]] void fail(const char* text) { throw StoreError(text); }

// A root name becomes a file name: it must stay inside the store folder.
void checkRootName(std::string_view root) {
  bool bad = root.empty() || root == "." || root == ".." || root.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos;
  if (!bad) return;
  std::string shown;
  for (char c : root) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
  throw StoreError("Invalid root name \"" + shown + "\": a root name is a plain file name");
}

enum class ReadOutcome { Read, Absent, Failed };

// Reads a root file whole. Without touching its access time where the system
// allows: an access-time update is a journal write that would wait for the
// commits of other roots.
ReadOutcome readWhole(const std::filesystem::path& path, std::string& out) {
  int fd;
  do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOATIME);
  while (fd < 0 && errno == EINTR);
  if (fd < 0 && errno == EPERM) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);  // not our file
  if (fd < 0) return errno == ENOENT ? ReadOutcome::Absent : ReadOutcome::Failed;
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) < 0 || !S_ISREG(st.st_mode)) return ReadOutcome::Failed;
  out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  for (;;) {
    if (got == out.size()) out.resize(out.size() + 4096);  // the file grew since fstat
    ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ReadOutcome::Failed;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  out.resize(got);
  return ReadOutcome::Read;
}

std::string fileNameOf(std::string_view root) { return std::string(root) + ".json"; }

bool fitsInt32(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

}  // namespace

// ---- SaveRoot ----------------------------------------------------------------

const SaveRoot::Value* SaveRoot::find(std::string_view key) const {
  for (auto& [k, v] : keys_)
    if (k == key) return &v;
  return nullptr;
}

const SaveRoot::Value& SaveRoot::get(std::string_view key) const {
  const Value* v = find(key);
  if (!v) fail(store_error::kKeyDoesNotExist);
  return *v;
}

void SaveRoot::put(std::string_view key, Value value) {
  for (auto it = keys_.begin(); it != keys_.end(); ++it)
    if (it->first == key) {
      keys_.erase(it);
      break;
    }
  keys_.emplace_back(std::string(key), std::move(value));
}

void SaveRoot::writeInt(std::string_view key, int32_t value) { put(key, int64_t{value}); }
void SaveRoot::writeFloat(std::string_view key, float value) { put(key, storedNumberOf(value)); }
void SaveRoot::writeText(std::string_view key, std::string_view value) { put(key, std::string(value)); }

int32_t SaveRoot::readInt(std::string_view key) const {
  const Value& v = get(key);
  if (auto i = std::get_if<int64_t>(&v); i && fitsInt32(*i)) return static_cast<int32_t>(*i);
  if (auto d = std::get_if<double>(&v)) {
    double r = std::round(*d);
    if (std::isfinite(r) && r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max())
      return static_cast<int32_t>(r);
  }
  if (auto s = std::get_if<std::string>(&v)) {
    int32_t out = 0;
    const char* first = s->data();
    const char* last = first + s->size();
    if (first != last && *first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, out);
    if (ec == std::errc() && end == last && first != last) return out;
  }
  fail(store_error::kDeserialisationFailed);
}

float SaveRoot::readFloat(std::string_view key) const {
  const Value& v = get(key);
  if (auto i = std::get_if<int64_t>(&v)) return static_cast<float>(*i);
  if (auto d = std::get_if<double>(&v)) return static_cast<float>(*d);
  fail(store_error::kDeserialisationFailed);
}

std::string SaveRoot::readText(std::string_view key) const {
  const Value& v = get(key);
  if (auto s = std::get_if<std::string>(&v)) return *s;
  fail(store_error::kDeserialisationFailed);
}

std::vector<std::string> SaveRoot::keys() const {
  std::vector<std::string> out;
  out.reserve(keys_.size());
  for (auto& kv : keys_) out.push_back(kv.first);
  return out;
}

// ---- SaveStore ---------------------------------------------------------------

SaveStore::SaveStore(Engine& engine) : SaveStore(folderIn(engine.dataDir())) {}

SaveStore::SaveStore(std::filesystem::path folder, std::shared_ptr<Disk> disk)
    : disk_(std::move(disk)), writer_(*disk_, std::move(folder)) {
  writer_.removeLeftovers();
}

SaveStore::Load SaveStore::load(std::string_view root, SaveRoot& into) const {
  checkRootName(root);
  const auto path = folder() / fileNameOf(root);
  std::string bytes;
  switch (readWhole(path, bytes)) {
    case ReadOutcome::Absent: return Load::Absent;
    case ReadOutcome::Failed: fail(store_error::kDeserialisationFailed);
    case ReadOutcome::Read: break;
  }
  if (bytes.empty()) return Load::Absent;

  Json doc = Json::parse(bytes, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) fail(store_error::kDeserialisationFailed);
  for (auto& [key, value] : doc.items()) {
    if (value.is_number_unsigned()) {
      uint64_t u = value.get<uint64_t>();
      if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        into.put(key, static_cast<int64_t>(u));
      else
        into.put(key, value.get<double>());
    } else if (value.is_number_integer()) {
      into.put(key, value.get<int64_t>());
    } else if (value.is_number_float()) {
      into.put(key, value.get<double>());
    } else if (value.is_string()) {
      into.put(key, value.get<std::string>());
    } else {
      into.put(key, SaveRoot::Other{value.dump()});
    }
  }
  return Load::Loaded;
}

SaveRoot SaveStore::openForWriting(std::string_view root) const {
  SaveRoot r{std::string(root)};
  load(root, r);
  return r;
}

SaveRoot SaveStore::openForReading(std::string_view root) const {
  SaveRoot r{std::string(root)};
  if (load(root, r) == Load::Absent) fail(store_error::kRootDoesNotExist);
  return r;
}

void SaveStore::commit(const SaveRoot& root) {
  checkRootName(root.name());
  Json doc = Json::object();
  for (auto& [key, value] : root.keys_) {
    if (auto i = std::get_if<int64_t>(&value))
      doc[key] = *i;
    else if (auto d = std::get_if<double>(&value)) {
      if (!std::isfinite(*d)) fail(store_error::kSerialisationFailed);  // JSON has no NaN or infinity
      doc[key] = *d;
    } else if (auto s = std::get_if<std::string>(&value))
      doc[key] = *s;
    else
      doc[key] = Json::parse(std::get<SaveRoot::Other>(value).json);
  }
  std::string bytes;
  try {
    bytes = doc.dump();
  } catch (const nlohmann::json::exception&) {
    fail(store_error::kSerialisationFailed);  // a text or key that is not UTF-8
  }
  lastWrite_ = writer_.replace(fileNameOf(root.name()), bytes);
  if (!lastWrite_) fail(store_error::kFailedToWrite);
}

}  // namespace cc
