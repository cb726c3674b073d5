#include "world/block_world.h"

#include <cmath>
#include <stdexcept>

#include "engine/state_machine.h"
#include "engine/store/preferences.h"
#include "engine/store/save_store.h"
#include "engine/ui/ui.h"
#include "world/build_list.h"
#include "world/journey_repair.h"
#include "world/keys.h"

namespace cc {

namespace {
bool progressSaved(Engine& e) { return e.service<Preferences>().getInt(keys::avvio.name) != 0; }
}  // namespace

void CaricamentoBlocchi::describe(Describe<CaricamentoBlocchi>& d) {
  d.name("CaricamentoBlocchi").field("Blocco", &CaricamentoBlocchi::Blocco);
}

void CaricamentoBlocchi::onStart() {
  Node& block = *Blocco;
  SaveStore& store = engine().service<SaveStore>();
  restoreProgressMark(engine());  // a lost preference file does not start the journey again
  if (!progressSaved(engine())) {
    SaveRoot root = openForWritingKeepingDamageAside(store, block.name());
    root.writeInt(keys::presenza, keys::blockPresent);
    store.commit(root);
  }
  const int32_t presence = readBlockPresence(store, engine().log(), block.name());
  // A value never written by the game leaves the block as the scene placed it.
  if (presence == keys::blockTaken)
    block.setActive(false);
  else if (presence == keys::blockPresent)
    block.setActive(true);
}

void SalvataggioBlocco::describe(Describe<SalvataggioBlocco>& d) {
  d.name("SalvataggioBlocco").field("Blocco", &SalvataggioBlocco::Blocco);
}

void SalvataggioBlocco::onEnable() {
  if (done_) return;
  done_ = true;
  Blocco = get<StateMachine>();
  const std::string root = node().name();
  Node* character = engine().find(kCharacterName);
  if (!character) throw std::runtime_error(std::string("no object named ") + kCharacterName + ": nothing saved");
  const glm::vec3 at = character->worldPosition();

  SaveStore& store = engine().service<SaveStore>();
  // A damaged root is kept aside: the block is taken and the position saved all the same.
  SaveRoot x = openForWritingKeepingDamageAside(store, keys::posizioneX.root);
  SaveRoot y = openForWritingKeepingDamageAside(store, keys::posizioneY.root);
  SaveRoot z = openForWritingKeepingDamageAside(store, keys::posizioneZ.root);
  SaveRoot block = openForWritingKeepingDamageAside(store, root);
  block.writeInt(keys::presenza, keys::blockTaken);
  Preferences& prefs = engine().service<Preferences>();
  prefs.setInt(keys::avvio.name, keys::avvioProgressSaved);
  prefs.flush();
  store.commit(block);
  x.writeFloat(keys::posizioneX.key, at.x);
  y.writeFloat(keys::posizioneY.key, at.y);
  z.writeFloat(keys::posizioneZ.key, at.z);
  store.commit(x);
  store.commit(y);
  store.commit(z);
}

void CaricamentoPlayer::describe(Describe<CaricamentoPlayer>& d) {
  d.name("CaricamentoPlayer").field("Giocatore", &CaricamentoPlayer::Giocatore);
}

namespace {
bool inTheWorld(float v) { return std::isfinite(v) && std::abs(v) <= kWorldReach; }
}  // namespace

void CaricamentoPlayer::onStart() {
  SaveStore& store = engine().service<SaveStore>();
  Log& log = engine().log();
  // A damaged position starts again from the origin's coordinate; the others are kept.
  const float x = readJourneyFloat(store, log, keys::posizioneX.root, keys::posizioneX.key);
  const float y = readJourneyFloat(store, log, keys::posizioneY.root, keys::posizioneY.key);
  const float z = readJourneyFloat(store, log, keys::posizioneZ.root, keys::posizioneZ.key);
  glm::vec3 at{x, y, z};
  if (!inTheWorld(x) || !inTheWorld(y) || !inTheWorld(z)) {
    // No block stands there: the position is damage. It is kept aside and the character starts at the origin.
    log.warning("The saved position (" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) +
                ") is outside the world; it is kept aside and the character starts from the origin");
    for (const auto& k : {keys::posizioneX, keys::posizioneY, keys::posizioneZ}) {
      store.keepAside(k.root);
      SaveRoot origin = store.openForWriting(k.root);
      origin.writeInt(k.key, 0);
      store.commit(origin);
    }
    at = {0, 0, 0};
  }
  Giocatore->setWorldPosition(at);
}

int blocksLeft(Engine& e) {
  restoreProgressMark(e);
  if (!progressSaved(e)) return keys::lastBlock;
  SaveStore& store = e.service<SaveStore>();
  int left = 0;
  for (int n = 1; n <= keys::lastBlock; ++n)
    left += readBlockPresence(store, e.log(), keys::blockRoot(n)) == keys::blockPresent;
  return left;
}

void CubiConteggio::describe(Describe<CubiConteggio>& d) {
  d.name("CubiConteggio").field("NumeroDiCubi", &CubiConteggio::NumeroDiCubi);
}

void CubiConteggio::onStart() {
  const int left = blocksLeft(engine());
  NumeroDiCubi = get<Text>();
  NumeroDiCubi->text = std::to_string(left);
  if (left == 0) scenes::goToEndOfJourney(engine());
}

}  // namespace cc
