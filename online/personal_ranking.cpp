#include "online/personal_ranking.h"

#include "engine/store/save_store.h"
#include "engine/ui/ui.h"
#include "online/firebase_log.h"
#include "world/keys.h"

namespace cc {

namespace {

template <class T>
T readStored(Engine& e, const keys::SaveKey<T>& key) {
  SaveRoot root = e.service<SaveStore>().openForReading(key.root);
  return root.readText(key.key);
}

int32_t readStoredInt(Engine& e, const keys::SaveKey<std::string>& key) {
  return e.service<SaveStore>().openForReading(key.root).readInt(key.key);
}

void show(Component& c, const std::string& text) {
  if (Text* t = c.get<Text>()) t->text = text;
}

}  // namespace

void RefreshClassifica::onStart() { engine().scenes().load(kRankingScene); }

void PosizionePersonale::onStart() { show(*this, readStored(engine(), keys::posizioneGiocatore)); }

void PunteggioPersonale::onStart() { show(*this, std::to_string(readStoredInt(engine(), keys::punteggioGiocatore))); }

void ClassificaPersonale::onStart() {
  show(*this, std::to_string(readStoredInt(engine(), keys::posizioneGiocatore)));
  show(*this, std::to_string(readStoredInt(engine(), keys::punteggioGiocatore)));
}

}  // namespace cc
