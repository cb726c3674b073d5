#include "world/end_of_journey.h"

#include "engine/store/preferences.h"
#include "engine/store/save_store.h"
#include "engine/ui/ui.h"
#include "world/build_list.h"
#include "world/journey_repair.h"
#include "world/journey_state.h"
#include "world/keys.h"

namespace cc {

void FineGioco::describe(Describe<FineGioco>& d) {
  d.name("FineGioco").method("NuovoViaggio", &FineGioco::NuovoViaggio);
}

void FineGioco::onStart() { NuovoViaggio(); }

void FineGioco::NuovoViaggio() {
  SaveStore& store = engine().service<SaveStore>();
  store.commitAll(newJourneyRoots(store));  // one folder sync for them all; a crash leaves each old or new
  scenes::goToMenu(engine());
}

void Punteggi::describe(Describe<Punteggi>& d) {
  d.name("Punteggi").field("Punteggio", &Punteggi::Punteggio).field("scoreCounter", &Punteggi::scoreCounter);
}

void Punteggi::onStart() {
  SaveStore& store = engine().service<SaveStore>();
  restoreProgressMark(engine());  // a lost preference file does not zero the journey's points
  if (engine().service<Preferences>().getInt(keys::avvio.name) == 0) {
    scoreCounter = 0;
    if (Text* t = Punteggio.get()) t->text = "0";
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
