#include "world/journey_repair.h"

#include <ctime>

#include "engine/store/disk.h"
#include "world/keys.h"

namespace cc {

namespace {

bool isDeserialisationFailure(const StoreError& e) {
  return std::string_view(e.what()) == store_error::kDeserialisationFailed;
}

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

namespace {
// Whether this run already kept the journey before rewriting it.
struct JourneyKeptBeforeRewriting {
  bool kept = false;
};
}  // namespace

void keepJourneyBeforeRewriting(Engine& engine, const std::string& why) {
  auto& once = engine.service<JourneyKeptBeforeRewriting>();
  if (once.kept) return;
  once.kept = true;
  engine.log().warning("No progress is recorded on this device, yet " + why +
                       ": the journey is kept before the world starts it again");
  std::vector<std::string> journey = journeyRootNames();
  journey.emplace_back(keys::primoLogin.root);
  keepPreviousJourney(engine.service<SaveStore>(), engine.log(), journey);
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
  auto failed = [&](const std::string& why) {
    log.error("The journey in " + store.folder().string() + " could not be kept in " + folder.string() + ": " + why +
              "; it is not written over");
    throw StoreError(store_error::kFailedToWrite);
  };
  if (!fs::create_directory(folder, ec)) failed(ec ? ec.message() : "the folder exists");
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
    if (ec) failed(ec.message());
  }
  SystemDisk disk;
  if (auto e = disk.syncFolder(folder)) failed(e.message());
  if (auto e = disk.syncFolder(store.folder())) failed(e.message());
  log.warning("A new journey is written over the old one, which is kept in " + folder.string());
  return folder;
}

}  // namespace cc
