#include "engine/store/save_store.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/read_file.h"
#include "engine/store/data_folder_lock.h"
#include "engine/store/json_nesting.h"
#include "engine/store/stored_number.h"

namespace cc {

using Json = nlohmann::ordered_json;

namespace {

using Code = StoreError::Code;

[[noreturn]] void fail(Code code) { throw StoreError(code); }

const char* textOf(Code code) {
  switch (code) {
    case Code::RootDoesNotExist:
      return store_error::kRootDoesNotExist;
    case Code::KeyDoesNotExist:
      return store_error::kKeyDoesNotExist;
    case Code::DeserialisationFailed:
      return store_error::kDeserialisationFailed;
    case Code::FailedToWrite:
      return store_error::kFailedToWrite;
    case Code::SerialisationFailed:
      return store_error::kSerialisationFailed;
    case Code::InvalidRootName:
      return "Invalid root name";
    case Code::RootTwiceInBatch:
      return "Root twice in one batch commit";
  }
  return "Store error";
}

// A root name becomes a file name: it must stay inside the store folder.
void checkRootName(std::string_view root) {
  bool bad = root.empty() || root == "." || root == ".." ||
             root.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos;
  if (!bad) return;
  std::string shown;
  for (char c : root) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
  throw StoreError(Code::InvalidRootName, "Invalid root name \"" + shown + "\": a root name is a plain file name");
}

std::string fileNameOf(std::string_view root) { return std::string(root) + ".json"; }

bool fitsInt32(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

}  // namespace

StoreError::StoreError(Code code, std::error_code cause)
    : std::runtime_error(textOf(code)), code_(code), cause_(cause) {}

bool StoreError::diskFull() const { return code_ == Code::FailedToWrite && isDiskFull(cause_); }

// ---- SaveRoot ----------------------------------------------------------------

const SaveRoot::Value* SaveRoot::find(std::string_view key) const {
  for (auto& [k, v] : keys_)
    if (k == key) return &v;
  return nullptr;
}

const SaveRoot::Value& SaveRoot::get(std::string_view key) const {
  const Value* v = find(key);
  if (!v) fail(Code::KeyDoesNotExist);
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
  fail(Code::DeserialisationFailed);
}

float SaveRoot::readFloat(std::string_view key) const {
  const Value& v = get(key);
  if (auto i = std::get_if<int64_t>(&v)) return static_cast<float>(*i);
  // A number beyond a float's range has no float to read as.
  if (auto d = std::get_if<double>(&v); d && std::abs(*d) <= std::numeric_limits<float>::max())
    return static_cast<float>(*d);
  fail(Code::DeserialisationFailed);
}

std::string SaveRoot::readText(std::string_view key) const {
  const Value& v = get(key);
  if (auto s = std::get_if<std::string>(&v)) return *s;
  fail(Code::DeserialisationFailed);
}

std::vector<std::string> SaveRoot::keys() const {
  std::vector<std::string> out;
  out.reserve(keys_.size());
  for (auto& kv : keys_) out.push_back(kv.first);
  return out;
}

// ---- SaveStore ---------------------------------------------------------------

SaveStore::SaveStore(Engine& engine)
    : SaveStore(folderIn(lockedDataDir(engine)), std::make_shared<SystemDisk>(), &engine.log()) {}

SaveStore::SaveStore(std::filesystem::path folder, std::shared_ptr<Disk> disk, Log* log)
    : disk_(std::move(disk)), writer_(*disk_, std::move(folder)), log_(log) {
  writer_.removeLeftovers();
}

void SaveStore::refuse(const std::filesystem::path& path, const std::string& why) const {
  if (log_) log_->error("Save file " + path.string() + " cannot be read: " + why);
  fail(Code::DeserialisationFailed);
}

SaveStore::Load SaveStore::load(std::string_view root, SaveRoot& into) const {
  checkRootName(root);
  const auto path = folder() / fileNameOf(root);
  FileContents file = readWholeFile(path);
  if (file.status == ReadStatus::Absent) return Load::Absent;
  if (!file) refuse(path, file.description(path));
  // Nothing the store writes is empty (an empty root is "{}"): an empty file is damage, not absence.
  if (file.bytes.empty()) refuse(path, "the file is empty");
  if (!jsonNestingWithin(file.bytes)) refuse(path, "nested deeper than " + std::to_string(kMaxJsonNesting) + " levels");

  Json doc = Json::parse(file.bytes, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) refuse(path, "not valid JSON");
  if (!doc.is_object()) refuse(path, "not a JSON object");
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

bool SaveStore::exists(std::string_view root) const {
  checkRootName(root);
  std::error_code ec;
  return std::filesystem::symlink_status(folder() / fileNameOf(root), ec).type() !=
         std::filesystem::file_type::not_found;
}

std::filesystem::path SaveStore::keepAside(std::string_view root) {
  checkRootName(root);
  std::error_code ec;
  const auto aside = writer_.keepAside(fileNameOf(root), ec);
  const auto path = folder() / fileNameOf(root);
  if (ec) {
    if (log_) log_->error("Save file " + path.string() + " is damaged and cannot be kept aside: " + ec.message());
    throw StoreError(Code::FailedToWrite, ec);
  }
  if (log_) log_->warning("Save file " + path.string() + " is damaged; kept aside as " + aside.filename().string());
  return aside;
}

SaveRoot SaveStore::openForWriting(std::string_view root) const {
  SaveRoot r{std::string(root)};
  load(root, r);
  return r;
}

SaveRoot SaveStore::openForReading(std::string_view root) const {
  SaveRoot r{std::string(root)};
  if (load(root, r) == Load::Absent) fail(Code::RootDoesNotExist);
  return r;
}

std::string SaveStore::bytesOf(const SaveRoot& root) {
  checkRootName(root.name());
  Json doc = Json::object();
  for (auto& [key, value] : root.keys_) {
    if (auto i = std::get_if<int64_t>(&value))
      doc[key] = *i;
    else if (auto d = std::get_if<double>(&value)) {
      if (!std::isfinite(*d)) fail(Code::SerialisationFailed);  // JSON has no NaN or infinity
      doc[key] = *d;
    } else if (auto s = std::get_if<std::string>(&value))
      doc[key] = *s;
    else
      doc[key] = Json::parse(std::get<SaveRoot::Other>(value).json);
  }
  try {
    return doc.dump();
  } catch (const nlohmann::json::exception&) {
    fail(Code::SerialisationFailed);  // a text or key that is not UTF-8
  }
}

void SaveStore::commit(const SaveRoot& root) {
  const std::string bytes = bytesOf(root);
  lastWrite_ = writer_.replace(fileNameOf(root.name()), bytes);
  if (!lastWrite_) throw StoreError(Code::FailedToWrite, lastWrite_.error);
}

void SaveStore::commitAll(std::span<const SaveRoot> roots) {
  std::vector<FileBytes> files;
  files.reserve(roots.size());
  for (size_t i = 0; i < roots.size(); ++i) {
    for (size_t j = 0; j < i; ++j)
      if (roots[j].name() == roots[i].name())
        throw StoreError(Code::RootTwiceInBatch, "Root \"" + roots[i].name() + "\" is twice in one batch commit");
    files.push_back({fileNameOf(roots[i].name()), bytesOf(roots[i])});
  }
  lastWrite_ = writer_.replaceAll(files);
  if (!lastWrite_) throw StoreError(Code::FailedToWrite, lastWrite_.error);
}

}  // namespace cc
