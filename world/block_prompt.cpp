#include "world/block_prompt.h"

#include "engine/input/input.h"
#include "engine/state_machine.h"
#include "engine/ui/ui.h"
#include "world/keys.h"

namespace cc {

std::string promptText(int block, bool controller) {
  return "Blocco " + std::to_string(block) + (controller ? " — Premi A per giocare" : " — Premi Invio per giocare");
}

void RichiestaBlocco::describe(Describe<RichiestaBlocco>& d) {
  d.name("RichiestaBlocco")
      .field("testo", &RichiestaBlocco::testo)
      .field("blocco", &RichiestaBlocco::blocco)
      .field("numero", &RichiestaBlocco::numero)
      .method("Mostra", &RichiestaBlocco::Mostra)
      .method("Nascondi", &RichiestaBlocco::Nascondi)
      .method("Gioca", &RichiestaBlocco::Gioca);
}

void RichiestaBlocco::Mostra(int block) {
  numero = block;
  blocco = nullptr;
  // The machine is on the block's object, found by the block's root name.
  for (Node* n : {engine().find("Blocchi/" + keys::blockRoot(block)), engine().find(keys::blockRoot(block))})
    if (n && !blocco) blocco = n->get<StateMachine>();
  const std::string text = promptText(block, engine().service<Input>().controllerInUse());
  if (Text* t = testo.get()) t->text = text;
  node().setActive(true);
  engine().log().info(text);
}

void RichiestaBlocco::onFrame() {
  Text* t = testo.get();
  if (!t || numero == 0) return;
  const std::string text = promptText(numero, engine().service<Input>().controllerInUse());
  if (t->text != text) t->text = text;
}

void RichiestaBlocco::Nascondi() {
  node().setActive(false);
  blocco = nullptr;
}

void RichiestaBlocco::Gioca() {
  if (StateMachine* m = blocco.get()) m->Fire("Submit");
}

}  // namespace cc
