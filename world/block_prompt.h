#pragma once
// The world's one prompt for the block the player touches: "Blocco n — Premi
// Invio per giocare", or "Premi A" while a controller is in use. A block's state machine shows it with the block's
// number
// ("Mostra") and hides it ("Nascondi"); its button ("Gioca") tells that block's
// machine to go on ("Submit"), as the Enter key does. Main thread only.

#include "engine/engine.h"

namespace cc {

class StateMachine;
class Text;

std::string promptText(int block, bool controller = false);

class RichiestaBlocco : public Component {
 public:
  Ref<Text> testo;
  Ref<StateMachine> blocco;  // the machine of the block shown
  int numero = 0;

  void Mostra(int block);
  void onFrame() override;  // names the control in use
  void Nascondi();
  void Gioca();
  static void describe(Describe<RichiestaBlocco>& d);
};

}  // namespace cc
