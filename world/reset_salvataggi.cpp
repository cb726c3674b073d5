#include "world/reset_salvataggi.h"

#include <algorithm>

#include "engine/store/save_store.h"
#include "platform/cloud/cloud.h"
#include "world/build_list.h"
#include "world/journey_repair.h"
#include "world/keys.h"

namespace cc {

void ResetSalvataggi::describe(Describe<ResetSalvataggi>& d) {
  d.name("ResetSalvataggi").field("Blocco", &ResetSalvataggi::Blocco);
}

void ResetSalvataggi::onStart() {
  SaveStore& store = engine().service<SaveStore>();
  // Every root is opened (a missing block object stops it here) before any is committed;
  // a damaged one is kept aside, so the reset still writes it.
  std::vector<SaveRoot> roots;
  roots.reserve(4 + Blocco.size());
  for (const auto& k : {keys::posizioneX, keys::posizioneY, keys::posizioneZ}) {
    roots.push_back(openForWritingKeepingDamageAside(store, k.root));
    roots.back().writeInt(k.key, 0);
  }
  roots.push_back(openForWritingKeepingDamageAside(store, keys::punteggioSalvato.root));
  roots.back().writeInt(keys::punteggioSalvato.key, 0);
  for (const auto& block : Blocco) {
    // A block listed twice is written once: a batch holds each root once.
    if (std::any_of(roots.begin(), roots.end(), [&](const SaveRoot& r) { return r.name() == block->name(); })) continue;
    roots.push_back(openForWritingKeepingDamageAside(store, block->name()));
    roots.back().writeInt(keys::presenza, keys::blockPresent);
  }
  store.commitAll(roots);  // one folder sync for them all; a crash leaves each old or new
  scenes::goToMenu(engine());

  CloudService& cloud = engine().service<CloudService>();
  const auto user = cloud.currentUser();
  if (!user) return;           // nobody signed in: the local reset is all there is
  Log* log = &engine().log();  // completions run on the main thread while the engine lives
  const Reference record = cloud.root().child(user->userId);
  for (const char* field : {"punteggio", "cubi"})
    record.child(field).set(CloudValue(int32_t{0}), [log, field](const CloudResult& r) {
      if (!r.ok())
        log->warning(std::string("ResetSalvataggi: the online \"") + field + "\" was not set to 0: " + r.description);
    });
}

}  // namespace cc
