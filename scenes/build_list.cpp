#include "scenes/build_list.h"

#include <stdexcept>

#include "engine/resources/resources.h"
#include "online/firebase_log.h"
#include "scenes/cubi_scene.h"
#include "scenes/level_scene.h"
#include "scenes/list_demo.h"
#include "scenes/menu_scene.h"
#include "scenes/world_models.h"
#include "scenes/world_scene.h"
#include "world/build_list.h"

namespace cc {

// The sign-in components load scenes by the same indices.
static_assert(kSignInScene == scenes::kSignIn && kMainMenuScene == scenes::kMenu && kRankingScene == scenes::kRanking);

namespace {
void expectIndex(int got, int wanted, const char* name) {
  if (got != wanted)
    throw std::logic_error(std::string("the scene ") + name + " landed at build index " + std::to_string(got) +
                           " instead of " + std::to_string(wanted));
}
}  // namespace

void registerBuildList(Engine& e, const BuildListOptions& o) {
  Scenes& s = e.scenes();
  if (s.count() != 0) throw std::logic_error("the build list is registered once, on an empty list");
  expectIndex(s.add(scenes::kFirstName,
                    o.first ? o.first : SceneBuilder([](Engine& en) { buildBootScene(en, scenes::kSignIn); })),
              scenes::kFirst, scenes::kFirstName);
  expectIndex(s.add(scenes::kSignInName, o.signIn ? o.signIn : SceneBuilder(buildSignInPlaceholder)), scenes::kSignIn,
              scenes::kSignInName);
  expectIndex(s.add(scenes::kMenuName,
                    [](Engine& en) {
                      MenuSceneOptions m;
                      if (auto* r = en.findService<Resources>()) m.music = r->soundClip("Sounds/musica");
                      buildMenuScene(en, m);
                    }),
              scenes::kMenu, scenes::kMenuName);
  expectIndex(s.add(scenes::kWorldName,
                    [assets = o.assetsDir](Engine& en) {
                      // The world's models from the build list's assets, read once.
                      if (!assets.empty() && !en.findService<WorldModels>())
                        en.provide(std::make_unique<WorldModels>(en, assets));
                      buildWorldScene(en);
                    }),
              scenes::kWorld, scenes::kWorldName);
  expectIndex(s.add(scenes::kResetName, buildResetScene), scenes::kReset, scenes::kResetName);
  expectIndex(s.add(scenes::kRankingName, o.ranking ? o.ranking : SceneBuilder(buildRankingPlaceholder)),
              scenes::kRanking, scenes::kRankingName);
  for (int n = 1; n <= scenes::kLevels; ++n) {
    auto assets = o.assetsDir;
    auto own = o.levelQuestions;
    expectIndex(s.add(scenes::levelName(n),
                      [assets, own, n](Engine& en) { buildLevelScene(en, assets, n, own ? own(en, n) : nullptr); }),
                scenes::levelIndex(n), "of a level");
  }
  expectIndex(s.add(scenes::kEndOfJourneyName, buildEndOfJourneyScene), scenes::kEndOfJourney,
              scenes::kEndOfJourneyName);
  s.add(scenes::kFreeQuizName, o.freeQuiz ? o.freeQuiz : SceneBuilder([](Engine&) {}));
  s.add(scenes::kListDemoName, [](Engine& en) { buildListDemoScene(en); });
  s.add(kCubiSceneName, buildCubiScene);
}

}  // namespace cc
