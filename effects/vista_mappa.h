#pragma once
// VistaMappa: two ways of looking at and walking the world besides the
// character's own camera and keys. Its map key switches to a free camera high
// above the map (`Mappa`, moved by its CameraMovement), placed `Distanza` from
// the character, and back; while the map shows the fog lifts, the map's
// labels (`Etichette`: one per block in `Blocchi`, then the character's)
// show, a taken block's label faded, and a primary click on the ground sends
// the character there (its ClickToMoveRTS) while its keys rest. Its click key switches click-to-move on
// the character: a primary click on the ground sends it there (its
// ClickToMoveRTS) and its pointer look rests until the key is pressed again,
// or a walking key (WASD, the arrows) takes the keys back. Main thread only.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/color.h"

#include "engine/engine.h"

namespace cc {

class Camera;
class ClickToMoveRTS;
class SC_TPSController;

class VistaMappa : public Component {
 public:
  Ref<Node> Mappa;                  // the map camera's rig, kept inactive
  Ref<Camera> Telecamera;           // the character's camera
  Ref<SC_TPSController> Giocatore;  // the character's walker
  Ref<ClickToMoveRTS> Clic;         // on the character, disabled
  std::string TastoMappa = "m";
  std::string TastoClic = "c";
  glm::vec3 Distanza{0, 70, 5};    // from the character to the map camera's rig: it shows low, the road ahead above
  Ref<Node> Etichette;             // the map's labels, shown with the map
  std::vector<Ref<Node>> Blocchi;  // the block of each of the first labels, in order
  Color Preso{0.6f, 0.6f, 0.6f, 0.45f};  // a taken block's label takes this alpha
  std::vector<Ref<Node>> Nascosti;       // hidden while the map shows (cards the labels would run under)

  bool mappa() const { return mappa_; }
  bool clic() const { return clic_; }
  void CambiaVista();
  void CambiaComandi();

  void onFrame() override;
  void onDisable() override;  // leaving the world from the map gives the fog back
  static void describe(Describe<VistaMappa>& d);

 private:
  void lasciaMuovere();
  void mostraEtichette();
  bool mappa_ = false, clic_ = false;
  bool fog_ = true;                // the fog setting before the map showed
  std::vector<Ref<Node>> hidden_;  // those of Nascosti the map hid
};

}  // namespace cc
