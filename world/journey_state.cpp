#include "world/journey_state.h"

#include "engine/engine.h"
#include "world/journey_repair.h"
#include "world/keys.h"

namespace cc {

std::vector<SaveRoot> newJourneyRoots(SaveStore& store) {
  std::vector<SaveRoot> roots;
  roots.reserve(4 + keys::blockRootCount);
  // Positions and the total are written as integers; the world reads them as floats.
  for (const auto& k : {keys::posizioneX, keys::posizioneY, keys::posizioneZ}) {
    roots.push_back(openForWritingKeepingDamageAside(store, k.root));
    roots.back().writeInt(k.key, 0);
  }
  roots.push_back(openForWritingKeepingDamageAside(store, keys::punteggioSalvato.root));
  roots.back().writeInt(keys::punteggioSalvato.key, 0);
  for (int n = keys::firstBlock; n <= keys::lastBlock; ++n) {
    std::string root = keys::blockRoot(n);
    roots.push_back(openForWritingKeepingDamageAside(store, root));
    roots.back().writeInt(keys::presenza, 1);
  }
  return roots;
}

void commitFirstStart(SaveStore& store, std::span<const SaveRoot> journey, const SaveRoot& marker) {
  store.commitAll(journey);
  // The marker goes last: a crash or a failed commit on the way leaves it unset, so
  // the next start writes the whole state again instead of leaving blocks missing.
  store.commit(marker);
}

namespace {
enum class Marker { Set, Unset, Damaged };

Marker readMarker(SaveStore& store) {
  try {
    return store.openForReading(keys::primoLogin.root).readInt(keys::primoLogin.key) == keys::firstStartDone
               ? Marker::Set
               : Marker::Unset;
  } catch (const StoreError& e) {
    switch (e.code()) {
      case StoreError::Code::RootDoesNotExist:
      case StoreError::Code::KeyDoesNotExist:
        return Marker::Unset;
      case StoreError::Code::DeserialisationFailed:
        return Marker::Damaged;
      default:
        throw;
    }
  }
}
}  // namespace

void PrimoLogin::onCreate() {
  SaveStore& store = engine().service<SaveStore>();
  Log& log = engine().log();
  Marker found = readMarker(store);
  if (found != Marker::Set && journeyUnderWay(store)) {
    // The marker was lost or damaged, not the journey: it is written again and the journey goes on.
    log.warning(std::string("PrimoLogin: the first-start marker ") +
                (found == Marker::Damaged ? "cannot be read" : "does not hold 1") +
                ", yet the journey is under way: the marker is written again");
    SaveRoot again = openForWritingKeepingDamageAside(store, keys::primoLogin.root);
    again.writeInt(keys::primoLogin.key, keys::firstStartDone);
    store.commit(again);
    found = Marker::Set;
  }
  if (found == Marker::Set) {
    // The journey goes on: a root that a crash or a bad copy damaged starts again, so later runs count.
    repairJourney(store, log);
    restoreProgressMark(engine());
    return;
  }
  if (found == Marker::Damaged) log.warning("PrimoLogin: the first-start marker cannot be read; writing a new journey");
  // In a window the writes wait until the first frame is on screen; the world
  // cannot be entered before a later frame.
  engine().afterFirstFrame("PrimoLogin", [&store, &log] {
    std::vector<std::string> journey = journeyRootNames();
    journey.emplace_back(keys::primoLogin.root);
    keepPreviousJourney(store, log, journey);
    std::vector<SaveRoot> roots = newJourneyRoots(store);
    SaveRoot marker = openForWritingKeepingDamageAside(store, keys::primoLogin.root);
    marker.writeInt(keys::primoLogin.key, keys::firstStartDone);
    commitFirstStart(store, roots, marker);
  });
}

void PrimoLogin::describe(Describe<PrimoLogin>& d) { d.name("PrimoLogin"); }

}  // namespace cc
