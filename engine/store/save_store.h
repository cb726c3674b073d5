#pragma once
// The save store: named roots of typed keys (32-bit integers, 32-bit floats,
// texts) that outlive the program. Each root is one JSON object in its own file,
// "<root>.json" in the folder "save" of the data folder, its keys in the order
// in which they were last written. A root is opened, changed in memory and
// committed whole; a commit is atomic (see atomic_writer.h).
//
// Failures are thrown as StoreError: a code to decide by, and the store's own
// texts ("Root does not exist", "Key does not exists", ...) for the log. Game code
// does not catch them: the callback stops at the failing operation, the engine
// logs it, and what was committed before stays.
//
// Not for large data or many keys per root: every commit rewrites the file.
// Threads: main thread only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "engine/store/atomic_writer.h"
#include "engine/store/disk.h"

namespace cc {

class Engine;
class Log;

// The texts of the store's errors, as the game's log shows them.
namespace store_error {
inline constexpr const char* kRootDoesNotExist = "Root does not exist";
inline constexpr const char* kKeyDoesNotExist = "Key does not exists";
inline constexpr const char* kDeserialisationFailed = "Deserialisation failed";
inline constexpr const char* kFailedToWrite = "Failed to write to file";
inline constexpr const char* kSerialisationFailed = "Serialisation failed";
}  // namespace store_error

class StoreError : public std::runtime_error {
 public:
  enum class Code {
    RootDoesNotExist,
    KeyDoesNotExist,
    DeserialisationFailed,  // a root file that cannot be read, or a value that does not convert
    FailedToWrite,
    SerialisationFailed,
    InvalidRootName,   // a programmer's mistake: a name that is not a plain file name
    RootTwiceInBatch,  // a programmer's mistake
  };
  // what() is the store's text for the code; `cause` is the disk's error behind a failed write.
  explicit StoreError(Code code, std::error_code cause = {});
  StoreError(Code code, const std::string& what) : std::runtime_error(what), code_(code) {}

  Code code() const { return code_; }
  const std::error_code& cause() const { return cause_; }
  // A write that failed because the disk (or the player's quota) is full.
  bool diskFull() const;

 private:
  Code code_;
  std::error_code cause_;
};

// One root in memory: what it held when opened plus what was written since.
class SaveRoot {
 public:
  const std::string& name() const { return name_; }

  // Replaces the key (it moves to the end of the order) or appends it.
  void writeInt(std::string_view key, int32_t value);
  void writeFloat(std::string_view key, float value);
  void writeText(std::string_view key, std::string_view value);

  // Throw "Key does not exists" for an absent key and "Deserialisation failed"
  // when the value does not convert: an integer reads as a float, a float as the
  // nearest integer (halves away from zero), a decimal text as an integer; nothing else converts
  // (a number beyond the range of the type read neither).
  int32_t readInt(std::string_view key) const;
  float readFloat(std::string_view key) const;
  std::string readText(std::string_view key) const;

  bool has(std::string_view key) const { return find(key) != nullptr; }
  std::vector<std::string> keys() const;  // in order last written

 private:
  friend class SaveStore;
  // A stored value that no read converts (true, null, a list ...), kept as its JSON text.
  struct Other {
    std::string json;
  };
  using Value = std::variant<int64_t, double, std::string, Other>;

  explicit SaveRoot(std::string name) : name_(std::move(name)) {}
  const Value* find(std::string_view key) const;
  const Value& get(std::string_view key) const;
  void put(std::string_view key, Value value);

  std::string name_;
  std::vector<std::pair<std::string, Value>> keys_;
};

class SaveStore {
 public:
  // The store in the data folder of the engine.
  explicit SaveStore(Engine& engine);
  // A store in `folder` (made at the first commit). Leftovers of interrupted commits are removed.
  // With a log, a root file that cannot be read is named there.
  explicit SaveStore(std::filesystem::path folder, std::shared_ptr<Disk> disk = std::make_shared<SystemDisk>(),
                     Log* log = nullptr);

  static std::filesystem::path folderIn(const std::filesystem::path& dataDir) { return dataDir / "save"; }

  // The root's stored keys, or an empty root when it has none. Writes nothing.
  // A root whose file cannot be read (not a JSON object, empty, nested too deep,
  // not a file, ...) throws "Deserialisation failed" and is left as it is.
  SaveRoot openForWriting(std::string_view root) const;
  // Throws "Root does not exist" when no file holds the root.
  SaveRoot openForReading(std::string_view root) const;
  // Whether anything (a file, or what stands in its place) holds the root's name.
  bool exists(std::string_view root) const;
  // Moves a damaged root's file aside ("<root>.json.corrupt", ".corrupt2" ...),
  // logs a warning naming both, and returns the new path; the root is then absent.
  // Throws "Failed to write to file" when the file cannot be moved.
  std::filesystem::path keepAside(std::string_view root);
  // Stores the whole root at once; throws "Failed to write to file" (the old file stays)
  // or "Serialisation failed" (a float that is not finite, a text that is not UTF-8).
  void commit(const SaveRoot& root);
  // Stores many roots at once, each as a whole, with one folder sync for all
  // (much quicker than one commit each). A crash on the way leaves each root
  // old or new, in any mix: commit a root that must only be seen after them
  // (a marker that says they are all written) on its own afterwards. Throws as
  // commit() does; a failure leaves every root as it was, and nothing is
  // written when a root does not serialise or is in the batch twice.
  void commitAll(std::span<const SaveRoot> roots);

  const std::filesystem::path& folder() const { return writer_.folder(); }
  // Why the last commit failed, for diagnostics ("ok" when it did not).
  const WriteResult& lastWrite() const { return lastWrite_; }
  // The last commit failed because the disk is full; the next one that works clears it.
  bool diskFull() const { return lastWrite_.diskFull(); }

 private:
  enum class Load { Absent, Loaded };
  Load load(std::string_view root, SaveRoot& into) const;
  static std::string bytesOf(const SaveRoot& root);
  [[noreturn]] void refuse(const std::filesystem::path& path, const std::string& why) const;

  std::shared_ptr<Disk> disk_;
  AtomicWriter writer_;
  Log* log_;
  WriteResult lastWrite_;
};

}  // namespace cc
