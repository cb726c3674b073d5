#include "world/level_passage.h"

#include "effects/sc_tps_controller.h"
#include "world/block_world.h"

namespace cc {

void PassaggioLivello::describe(Describe<PassaggioLivello>& d) {
  d.name("PassaggioLivello").method("EntraNelLivello", &PassaggioLivello::EntraNelLivello);
}

void PassaggioLivello::EntraNelLivello(int block) {
  LevelPassage& p = engine().service<LevelPassage>();
  p = {};
  p.block = block;
  if (Node* character = engine().find(kCharacterName)) {
    p.standing = character->worldPosition();
    auto* walker = character->get<SC_TPSController>();
    p.yaw = walker ? walker->rotation.y : SC_TPSController::yawOf(*character);
  }
}

}  // namespace cc
