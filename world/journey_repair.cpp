#include "world/journey_repair.h"

#include <ctime>
#include <optional>

#include "engine/store/disk.h"
#include "engine/store/preferences.h"
#include "world/keys.h"

namespace cc {

namespace {

bool isDeserialisationFailure(const StoreError& e) { return e.code() == StoreError::Code::DeserialisationFailed; }

struct JourneyKey {
  std::string_view key;
  int32_t newJourney;
  bool readAsFloat;
};

JourneyKey journeyKeyOf(std::string_view root) {
  for (const auto& k : {keys::posizioneX, keys::posizioneY, keys::posizioneZ})
    if (root == k.root) return {k.key, 0, true};
  if (root == keys::punteggioSalvato.root) return {keys::punteggioSalvato.key, 0, false};
  return {keys::presenza, keys::blockPresent, false};
}

std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
  return text;
}

}  // namespace

std::vector<std::string> journeyRootNames() {
  std::vector<std::string> names;
  names.reserve(4 + keys::blockRootCount);
  for (const auto& k : {keys::posizioneX, keys::posizioneY, keys::posizioneZ}) names.emplace_back(k.root);
  names.emplace_back(keys::punteggioSalvato.root);
  for (int n = keys::firstBlock; n <= keys::lastBlock; ++n) names.push_back(keys::blockRoot(n));
  return names;
}

bool repairJourneyRoot(SaveStore& store, Log& log, std::string_view root) {
  const JourneyKey k = journeyKeyOf(root);
  try {
    SaveRoot r = store.openForReading(root);
    if (k.readAsFloat)
      r.readFloat(k.key);
    else
      r.readInt(k.key);
    return false;
  } catch (const StoreError& e) {
    // An absent root or key is not damage: the game reads it as the store says.
    if (!isDeserialisationFailure(e)) return false;
  }
  store.keepAside(root);
  SaveRoot fresh = store.openForWriting(root);
  fresh.writeInt(k.key, k.newJourney);
  store.commit(fresh);
  log.warning("The save root \"" + std::string(root) + "\" could not be read; it starts again from " +
              std::to_string(k.newJourney));
  return true;
}

void repairJourney(SaveStore& store, Log& log) {
  for (const std::string& root : journeyRootNames()) repairJourneyRoot(store, log, root);
}

namespace {
template <class Read>
auto readRepairing(SaveStore& store, Log& log, std::string_view root, Read read) {
  try {
    return read(store.openForReading(root));
  } catch (const StoreError& e) {
    if (!isDeserialisationFailure(e)) throw;
  }
  repairJourneyRoot(store, log, root);
  return read(store.openForReading(root));
}
}  // namespace

int32_t readJourneyInt(SaveStore& store, Log& log, std::string_view root, std::string_view key) {
  return readRepairing(store, log, root, [key](const SaveRoot& r) { return r.readInt(key); });
}

float readJourneyFloat(SaveStore& store, Log& log, std::string_view root, std::string_view key) {
  return readRepairing(store, log, root, [key](const SaveRoot& r) { return r.readFloat(key); });
}

SaveRoot openForWritingKeepingDamageAside(SaveStore& store, std::string_view root) {
  try {
    return store.openForWriting(root);
  } catch (const StoreError& e) {
    if (!isDeserialisationFailure(e) || !store.exists(root)) throw;
  }
  store.keepAside(root);
  return store.openForWriting(root);
}

bool journeyUnderWay(SaveStore& store) {
  auto readInt = [&store](std::string_view root, std::string_view key) -> std::optional<int32_t> {
    try {
      return store.openForReading(root).readInt(key);
    } catch (const StoreError&) {
      return std::nullopt;
    }
  };
  for (int n = 1; n <= keys::lastBlock; ++n)
    if (readInt(keys::blockRoot(n), keys::presenza) == keys::blockTaken) return true;
  return readInt(keys::punteggioSalvato.root, keys::punteggioSalvato.key).value_or(0) != 0;
}

namespace {
// Whether this run already looked at the roots for a lost "Avvio".
struct ProgressMarkChecked {
  bool checked = false;
};

int takenBlocks(SaveStore& store) {
  int taken = 0;
  for (int n = 1; n <= keys::lastBlock; ++n) {
    try {
      taken += store.openForReading(keys::blockRoot(n)).readInt(keys::presenza) == keys::blockTaken;
    } catch (const StoreError&) {
    }
  }
  return taken;
}
}  // namespace

bool restoreProgressMark(Engine& engine) {
  Preferences& prefs = engine.service<Preferences>();
  if (prefs.getInt(keys::avvio.name) != 0) return false;
  auto& once = engine.service<ProgressMarkChecked>();
  if (once.checked) return false;
  once.checked = true;
  const int taken = takenBlocks(engine.service<SaveStore>());
  if (taken == 0) return false;
  prefs.setInt(keys::avvio.name, keys::avvioProgressSaved);
  prefs.flush();
  engine.log().warning("The preference \"" + std::string(keys::avvio.name) + "\" was lost, yet " +
                       std::to_string(taken) + " blocks are taken: it is written again and the journey goes on");
  return true;
}

int32_t readBlockPresence(SaveStore& store, Log& log, std::string_view root) {
  try {
    return readJourneyInt(store, log, root, keys::presenza);
  } catch (const StoreError& e) {
    if (e.code() != StoreError::Code::RootDoesNotExist && e.code() != StoreError::Code::KeyDoesNotExist) throw;
  }
  SaveRoot block = store.openForWriting(root);
  block.writeInt(keys::presenza, keys::blockPresent);
  store.commit(block);
  log.warning("The save root \"" + std::string(root) + "\" was missing; the block is back in the world, still to take");
  return keys::blockPresent;
}

std::filesystem::path keepPreviousJourney(SaveStore& store, Log& log, const std::vector<std::string>& roots) {
  namespace fs = std::filesystem;
  std::vector<std::string> present;
  for (const std::string& root : roots)
    if (store.exists(root)) present.push_back(root);
  if (present.empty()) return {};

  const std::string stamp = "previous-journey-" + utcStamp();
  fs::path folder = store.folder() / stamp;
  std::error_code ec;
  for (int n = 2; fs::symlink_status(folder, ec).type() != fs::file_type::not_found; ++n)
    folder = store.folder() / (stamp + "-" + std::to_string(n));
  auto failed = [&](std::error_code why) {
    log.error("The journey in " + store.folder().string() + " could not be kept in " + folder.string() + ": " +
              why.message() + "; it is not written over");
    throw StoreError(StoreError::Code::FailedToWrite, why);
  };
  if (!fs::create_directory(folder, ec)) failed(ec ? ec : std::make_error_code(std::errc::file_exists));
  for (const std::string& root : present) {
    const fs::path from = store.folder() / (root + ".json");
    // A second name costs nothing; a copy where links are not allowed. A folder in a root's place is moved.
    const fs::path to = folder / from.filename();
    if (fs::is_directory(fs::symlink_status(from, ec)))
      fs::rename(from, to, ec);
    else {
      fs::create_hard_link(from, to, ec);
      if (ec) fs::copy_file(from, to, ec);
    }
    if (ec) failed(ec);
  }
  SystemDisk disk;
  if (auto e = disk.syncFolder(folder)) failed(e);
  if (auto e = disk.syncFolder(store.folder())) failed(e);
  log.warning("A new journey is written over the old one, which is kept in " + folder.string());
  return folder;
}

}  // namespace cc
