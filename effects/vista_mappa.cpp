#include "effects/vista_mappa.h"

#include "effects/click_to_move_rts.h"
#include "effects/sc_tps_controller.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/ui/ui.h"

namespace cc {

void VistaMappa::describe(Describe<VistaMappa>& d) {
  d.name("VistaMappa")
      .field("Mappa", &VistaMappa::Mappa)
      .field("Telecamera", &VistaMappa::Telecamera)
      .field("Giocatore", &VistaMappa::Giocatore)
      .field("Clic", &VistaMappa::Clic)
      .field("TastoMappa", &VistaMappa::TastoMappa)
      .field("TastoClic", &VistaMappa::TastoClic)
      .field("Distanza", &VistaMappa::Distanza)
      .field("Etichette", &VistaMappa::Etichette)
      .field("Blocchi", &VistaMappa::Blocchi)
      .field("Preso", &VistaMappa::Preso)
      .field("Nascosti", &VistaMappa::Nascosti)
      .method("CambiaVista", &VistaMappa::CambiaVista)
      .method("CambiaComandi", &VistaMappa::CambiaComandi);
}

void VistaMappa::onFrame() {
  Input& input = engine().service<Input>();
  if (input.keyDown(TastoMappa)) CambiaVista();
  if (input.keyDown(TastoClic)) CambiaComandi();
  // Walking by clicks, a walking key takes the keys back at once: WASD never stops working.
  if (clic_ && !mappa_)
    for (const char* k : {"w", "a", "s", "d", "up", "down", "left", "right"})
      if (input.keyDown(k)) {
        CambiaComandi();
        break;
      }
}

void VistaMappa::onDisable() {
  if (mappa_) engine().service<RenderSettings>().fog = fog_;
}

void VistaMappa::CambiaVista() {
  mappa_ = !mappa_;
  if (Node* rig = Mappa.get()) {
    if (SC_TPSController* g = Giocatore.get(); g && mappa_) rig->setWorldPosition(g->node().worldPosition() + Distanza);
    rig->setActive(mappa_);
  }
  // From high above the fog would hide the map.
  auto& look = engine().service<RenderSettings>();
  if (mappa_)
    fog_ = look.fog, look.fog = false;
  else
    look.fog = fog_;
  if (Camera* own = Telecamera.get()) own->isMain = !mappa_;
  if (!mappa_) {
    // Back on its keys, the character faces the way the map's clicks turned it.
    if (SC_TPSController* g = Giocatore.get()) g->rotation.y = SC_TPSController::yawOf(g->node());
  }
  if (ClickToMoveRTS* c = Clic.get(); c && !clic_) {
    c->smooth = 0;  // no old target to walk back to
    c->targetPosition = c->targetPoint = c->node().worldPosition();
  }
  mostraEtichette();
  lasciaMuovere();
}

void VistaMappa::mostraEtichette() {
  if (mappa_) {
    hidden_.clear();
    for (const Ref<Node>& n : Nascosti)
      if (Node* card = n.get(); card && card->activeSelf()) {
        card->setActive(false);
        hidden_.push_back(n);
      }
  } else {
    for (const Ref<Node>& n : hidden_)
      if (Node* card = n.get()) card->setActive(true);
    hidden_.clear();
  }
  Node* labels = Etichette.get();
  if (!labels) return;
  labels->setActive(mappa_);
  if (!mappa_) return;
  for (size_t i = 0; i < Blocchi.size() && i < labels->childCount(); ++i) {
    const Node* block = Blocchi[i].get();
    const bool taken = !block || !block->activeSelf();
    // Every graphic of the label, its plate and its number, faded alike.
    std::vector<Node*> todo{&labels->child(i)};
    while (!todo.empty()) {
      Node* n = todo.back();
      todo.pop_back();
      for (size_t k = 0; k < n->childCount(); ++k) todo.push_back(&n->child(k));
      for (Graphic* g : {static_cast<Graphic*>(n->get<Image>()), static_cast<Graphic*>(n->get<Text>())})
        if (g) g->color.a = taken ? Preso.a : 1.0f;
    }
  }
}

void VistaMappa::CambiaComandi() {
  clic_ = !clic_;
  if (ClickToMoveRTS* c = Clic.get()) {
    // Starts afresh where the character stands: no old target to walk back to.
    c->smooth = 0;
    c->targetPosition = c->targetPoint = c->node().worldPosition();
    c->setEnabled(clic_);
  }
  // Back on its keys, the character keeps facing the way the clicks turned it.
  if (SC_TPSController* g = Giocatore.get(); g && !clic_) g->rotation.y = SC_TPSController::yawOf(g->node());
  lasciaMuovere();
}

void VistaMappa::lasciaMuovere() {
  if (SC_TPSController* g = Giocatore.get()) g->canMove = !mappa_ && !clic_;
  // On the map a click on the ground walks there, as in click-to-move.
  if (ClickToMoveRTS* c = Clic.get()) c->setEnabled(clic_ || mappa_);
}

}  // namespace cc
