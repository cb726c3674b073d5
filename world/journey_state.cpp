#include "world/journey_state.h"

#include "engine/engine.h"
#include "world/keys.h"

namespace cc {

std::vector<SaveRoot> newJourneyRoots(const SaveStore& store) {
  std::vector<SaveRoot> roots;
  roots.reserve(4 + keys::blockRootCount);
  // Positions and the total are written as integers; the world reads them as floats.
  for (const auto& k : {keys::posizioneX, keys::posizioneY, keys::posizioneZ}) {
    roots.push_back(store.openForWriting(k.root));
    roots.back().writeInt(k.key, 0);
  }
  roots.push_back(store.openForWriting(keys::punteggioSalvato.root));
  roots.back().writeInt(keys::punteggioSalvato.key, 0);
  for (int n = keys::firstBlock; n <= keys::lastBlock; ++n) {
    std::string root = keys::blockRoot(n);
    roots.push_back(store.openForWriting(root));
    roots.back().writeInt(keys::presenza, 1);
  }
  return roots;
}

void PrimoLogin::onCreate() {
  SaveStore& store = engine().service<SaveStore>();
  try {
    if (store.openForReading(keys::primoLogin.root).readInt(keys::primoLogin.key) == 1) return;
  } catch (const StoreError& e) {
    // No marker: this is the first start. An unreadable one counts as none, said once.
    if (std::string_view(e.what()) != store_error::kRootDoesNotExist &&
        std::string_view(e.what()) != store_error::kKeyDoesNotExist)
      engine().log().warning("PrimoLogin: the first-start marker reads as \"" + std::string(e.what()) +
                             "\"; writing a new journey");
  }
  std::vector<SaveRoot> roots = newJourneyRoots(store);
  SaveRoot marker = store.openForWriting(keys::primoLogin.root);
  marker.writeInt(keys::primoLogin.key, 1);
  for (const SaveRoot& r : roots) store.commit(r);
  // The marker goes last: a commit that fails on the way leaves it unset, so the
  // next start writes the whole state again instead of leaving blocks missing.
  store.commit(marker);
}

void PrimoLogin::describe(Describe<PrimoLogin>& d) { d.name("PrimoLogin"); }

}  // namespace cc
