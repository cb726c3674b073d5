#pragma once
// One game at a time per data folder. Two processes that both read the stores
// and write them back would lose each other's changes, so whatever opens the
// stores of a data folder first holds an exclusive lock on "data-folder.lock"
// in it for as long as it runs; a second one is refused before it reads or
// writes anything. The lock is the system's (flock): it goes with the process,
// even when the process is killed.
//
// Copies share one lock; it is released when the last copy goes. Note that two
// locks taken separately conflict even inside one process.
// Threads: any thread; a lock is not changed after it is taken.

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace cc {

class Engine;

// Thrown when the engine's stores are opened on a data folder another process holds.
class DataFolderBusy : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DataFolderLock {
 public:
  static constexpr const char* kFileName = "data-folder.lock";

  // Takes the lock on `dataDir` (made if missing). Null with `why` filled when
  // another process holds it (`busy` then true) or the lock file cannot be made.
  static std::optional<DataFolderLock> take(const std::filesystem::path& dataDir, std::string* why = nullptr,
                                            bool* busy = nullptr);
  // The engine's lock on its data folder; throws DataFolderBusy when it is held elsewhere.
  static std::unique_ptr<DataFolderLock> createDefault(Engine& engine);

  const std::filesystem::path& dataDir() const { return dataDir_; }

 private:
  struct Held;
  DataFolderLock(std::filesystem::path dataDir, std::shared_ptr<Held> held)
      : dataDir_(std::move(dataDir)), held_(std::move(held)) {}

  std::filesystem::path dataDir_;
  std::shared_ptr<Held> held_;
};

// The engine's data folder, once the engine holds its lock (throws DataFolderBusy).
// Whatever opens stores in the engine's data folder asks for it this way.
const std::filesystem::path& lockedDataDir(Engine& engine);

}  // namespace cc
