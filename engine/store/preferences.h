#pragma once
// The preference store: the engine's flat key-value store of 32-bit integers,
// 32-bit floats and texts, kept in one file ("preferences.json" in the data
// folder). The file is read once at start and written atomically on flush()
// and when the store goes away with the engine. A corrupt or truncated file is
// never overwritten: it is kept aside as "<name>.corrupt", a warning is logged,
// and the store starts empty.
//
// Reads never fail: an absent key, or one that holds another type, gives the
// fallback. Not for large values: every flush rewrites the whole file.
// Threads: main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/store/atomic_writer.h"
#include "engine/store/disk.h"

namespace cc {

class Engine;
class Log;

class Preferences {
 public:
  explicit Preferences(Engine& engine);
  Preferences(std::filesystem::path file, Log& log, std::shared_ptr<Disk> disk = std::make_shared<SystemDisk>());
  ~Preferences();                            // flushes what changed since the last flush
  Preferences(const Preferences&) = delete;  // owns the file's contents in memory
  Preferences& operator=(const Preferences&) = delete;

  static std::filesystem::path fileIn(const std::filesystem::path& dataDir) { return dataDir / "preferences.json"; }

  int32_t getInt(std::string_view key, int32_t fallback = 0) const;
  float getFloat(std::string_view key, float fallback = 0) const;
  std::string getText(std::string_view key, std::string_view fallback = {}) const;

  void setInt(std::string_view key, int32_t value);
  void setFloat(std::string_view key, float value);
  void setText(std::string_view key, std::string_view value);

  bool has(std::string_view key) const { return values_.find(key) != values_.end(); }
  void remove(std::string_view key);
  void removeAll();

  // Writes the store to its file when anything changed. A failure is logged as
  // an error and returned; the old file stays and the next flush tries again.
  WriteResult flush();
  // The last flush that wrote failed because the disk is full; the next one that works clears it.
  bool diskFull() const { return lastFlush_.diskFull(); }

  const std::filesystem::path& file() const { return file_; }

 private:
  using Value = std::variant<int32_t, float, std::string>;

  void load();
  void keepAside(const std::string& reason);
  void set(std::string_view key, Value value);
  template <class T>
  const T* find(std::string_view key) const;

  std::filesystem::path file_;
  Log& log_;
  std::shared_ptr<Disk> disk_;
  AtomicWriter writer_;
  std::map<std::string, Value, std::less<>> values_;
  bool changed_ = false;
  WriteResult lastFlush_;
  bool writable_ = true;  // false when a corrupt file could not be moved out of the way
};

}  // namespace cc
