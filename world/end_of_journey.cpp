#include "world/end_of_journey.h"

#include "engine/store/preferences.h"
#include "engine/store/save_store.h"
#include "engine/ui/ui.h"
#include "world/build_list.h"
#include "world/journey_repair.h"
#include "world/journey_state.h"
#include "world/keys.h"

namespace cc {

void FineGioco::onStart() {
  SaveStore& store = engine().service<SaveStore>();
  store.commitAll(newJourneyRoots(store));  // one folder sync for them all; a crash leaves each old or new
  scenes::goToMenu(engine());
}

void Punteggi::describe(Describe<Punteggi>& d) {
  d.name("Punteggi").field("Punteggio", &Punteggi::Punteggio).field("scoreCounter", &Punteggi::scoreCounter);
}

void Punteggi::onStart() {
  SaveStore& store = engine().service<SaveStore>();
  if (engine().service<Preferences>().getInt(keys::avvio.name) == 0) {
    scoreCounter = 0;
    if (Text* t = Punteggio.get()) t->text = "0";
    try {
      if (store.exists(keys::punteggioSalvato.root)) {
        const int32_t saved = store.openForReading(keys::punteggioSalvato.root).readInt(keys::punteggioSalvato.key);
        // Points before the first block are zeroed by design; beside a taken block they are a journey's.
        bool taken = false;
        for (int n = 1; saved != 0 && !taken && n <= keys::lastBlock; ++n) {
          try {
            taken = store.openForReading(keys::blockRoot(n)).readInt(keys::presenza) == keys::blockTaken;
          } catch (const StoreError&) {
          }
        }
        if (taken)
          keepJourneyBeforeRewriting(engine(), "blocks are taken and the running total is " + std::to_string(saved));
      }
    } catch (const StoreError&) {
      // Damaged or absent: nothing of the journey to keep in it; it is kept aside below.
    }
    SaveRoot total = openForWritingKeepingDamageAside(store, keys::punteggioSalvato.root);
    total.writeInt(keys::punteggioSalvato.key, 0);
    store.commit(total);
    return;
  }
  const int32_t saved = readJourneyInt(store, engine().log(), keys::punteggioSalvato.root, keys::punteggioSalvato.key);
  Punteggio = get<Text>();
  scoreCounter = saved;
  Punteggio->text = std::to_string(saved);
}

}  // namespace cc
