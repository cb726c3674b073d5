#include "world/build_list.h"

#include <stdexcept>

namespace cc::scenes {

std::string levelName(int block) {
  if (block < 1 || block > kLevels) throw std::out_of_range("no quiz level for block " + std::to_string(block));
  return "Livello" + std::to_string(block);
}

int levelIndex(int block) {
  if (block < 1 || block > kLevels) throw std::out_of_range("no quiz level for block " + std::to_string(block));
  return kFirstLevel + block - 1;
}

void goToFirst(Engine& e) { e.scenes().load(kFirst); }
void goToSignIn(Engine& e) { e.scenes().load(kSignIn); }
void goToMenu(Engine& e) { e.scenes().load(kMenu); }
void goToWorld(Engine& e) { e.scenes().load(kWorld); }
void goToReset(Engine& e) { e.scenes().load(kReset); }
void goToRanking(Engine& e) { e.scenes().load(kRanking); }
void goToEndOfJourney(Engine& e) { e.scenes().load(kEndOfJourney); }
void goToLevel(Engine& e, int block) { e.scenes().load(levelIndex(block)); }
SceneLoad loadHeld(Engine& e, int index) { return e.scenes().loadInBackground(index, false); }

}  // namespace cc::scenes
