#include "effects/cattura_puntatore.h"

#include "effects/vista_mappa.h"
#include "engine/app/display.h"

namespace cc {

void CatturaPuntatore::describe(Describe<CatturaPuntatore>& d) {
  d.name("CatturaPuntatore").field("Vista", &CatturaPuntatore::Vista).field("Liberi", &CatturaPuntatore::Liberi);
}

bool CatturaPuntatore::wanted() const {
  if (const VistaMappa* v = Vista.get(); v && (v->mappa() || v->clic())) return false;
  for (const Ref<Node>& n : Liberi)
    if (const Node* free = n.get(); free && free->activeInHierarchy()) return false;
  return true;
}

void CatturaPuntatore::onEnable() { engine().service<Display>().setPointerCaptured(wanted()); }
void CatturaPuntatore::onLateFrame() { engine().service<Display>().setPointerCaptured(wanted()); }
void CatturaPuntatore::onDisable() { engine().service<Display>().setPointerCaptured(false); }

}  // namespace cc
