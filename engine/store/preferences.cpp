#include "engine/store/preferences.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/read_file.h"
#include "engine/store/data_folder_lock.h"
#include "engine/store/json_nesting.h"
#include "engine/store/stored_number.h"

namespace cc {

using Json = nlohmann::json;

Preferences::Preferences(Engine& engine) : Preferences(fileIn(lockedDataDir(engine)), engine.log()) {}

Preferences::Preferences(std::filesystem::path file, Log& log, std::shared_ptr<Disk> disk)
    : file_(std::move(file)), log_(log), disk_(std::move(disk)), writer_(*disk_, file_.parent_path()) {
  writer_.removeLeftovers(file_.filename().string() + ".");
  load();
}

Preferences::~Preferences() { flush(); }

void Preferences::load() {
  FileContents file = readWholeFile(file_);
  if (file.status == ReadStatus::Absent) return;
  // A folder (or anything else) standing where the file should be is damage like any other.
  if (file.status == ReadStatus::NotAFile) return keepAside("not a regular file");
  if (!file) {
    // Unreadable but present: never write over it.
    writable_ = false;
    log_.error("Preferences file " + file_.string() + " cannot be read (" + file.description(file_) +
               "); preferences will not be saved");
    return;
  }
  const std::string& bytes = file.bytes;
  if (!jsonNestingWithin(bytes)) return keepAside("nested deeper than " + std::to_string(kMaxJsonNesting) + " levels");
  Json doc = Json::parse(bytes, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return keepAside(bytes.empty() ? "empty" : "not valid JSON");
  if (!doc.is_object()) return keepAside("not a JSON object");
  std::map<std::string, Value, std::less<>> loaded;
  for (auto& [key, value] : doc.items()) {
    if (value.is_number_integer()) {
      const bool fits = value.is_number_unsigned()
                            ? value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                            : value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                  value.get<int64_t>() <= std::numeric_limits<int32_t>::max();
      if (!fits) return keepAside("the value of \"" + key + "\" is out of range");
      loaded.emplace(key, static_cast<int32_t>(value.get<int64_t>()));
    } else if (value.is_number_float()) {
      loaded.emplace(key, static_cast<float>(value.get<double>()));
    } else if (value.is_string()) {
      loaded.emplace(key, value.get<std::string>());
    } else {
      return keepAside("the value of \"" + key + "\" is not a number or a text");
    }
  }
  values_ = std::move(loaded);
}

void Preferences::keepAside(const std::string& reason) {
  std::error_code ec;
  const auto aside = writer_.keepAside(file_.filename().string(), ec);
  if (ec) {
    writable_ = false;
    log_.error("Preferences file " + file_.string() + " is corrupt (" + reason + ") and cannot be kept aside (" +
               ec.message() + "); preferences will not be saved");
    return;
  }
  log_.warning("Preferences file " + file_.string() + " is corrupt (" + reason + "); kept aside as " +
               aside.filename().string() + ", starting with no preferences");
}

template <class T>
const T* Preferences::find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

int32_t Preferences::getInt(std::string_view key, int32_t fallback) const {
  auto v = find<int32_t>(key);
  return v ? *v : fallback;
}

float Preferences::getFloat(std::string_view key, float fallback) const {
  auto v = find<float>(key);
  return v ? *v : fallback;
}

std::string Preferences::getText(std::string_view key, std::string_view fallback) const {
  auto v = find<std::string>(key);
  return v ? *v : std::string(fallback);
}

void Preferences::set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end())
    values_.emplace(std::string(key), std::move(value));
  else if (it->second == value)
    return;
  else
    it->second = std::move(value);
  changed_ = true;
}

void Preferences::setInt(std::string_view key, int32_t value) { set(key, value); }
void Preferences::setFloat(std::string_view key, float value) { set(key, value); }
void Preferences::setText(std::string_view key, std::string_view value) { set(key, std::string(value)); }

void Preferences::remove(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  changed_ = true;
}

void Preferences::removeAll() {
  if (values_.empty()) return;
  values_.clear();
  changed_ = true;
}

WriteResult Preferences::flush() {
  if (!changed_) return {};
  if (!writable_) {
    log_.error("Preferences not saved: " + file_.string() + " could not be read or kept aside");
    return {WriteStep::Open, std::make_error_code(std::errc::operation_not_permitted)};
  }
  Json doc = Json::object();
  for (auto& [key, value] : values_) {
    if (auto i = std::get_if<int32_t>(&value))
      doc[key] = *i;
    else if (auto f = std::get_if<float>(&value)) {
      if (std::isfinite(*f)) doc[key] = storedNumberOf(*f);  // JSON has no NaN or infinity: such a value is not kept
    } else
      doc[key] = std::get<std::string>(value);
  }
  // Texts that are not UTF-8 are written with replacement characters rather than lost with the rest.
  std::string bytes = doc.dump(1, '\t', false, Json::error_handler_t::replace);
  WriteResult r = writer_.replace(file_.filename().string(), bytes);
  lastFlush_ = r;
  if (r)
    changed_ = false;
  else
    log_.error("Could not save the preferences to " + file_.string() + ": " + r.description());
  return r;
}

}  // namespace cc
