#include "app/centocubi/game.h"

#include <algorithm>

#include "content/impostazioni.h"
#include "engine/engine.h"
#include "engine/resources/resources.h"
#include "engine/store/preferences.h"
#include "scenes/build_list.h"
#include "scenes/level_scene.h"
#include "scenes/quiz_scene.h"
#include "scenes/style.h"

namespace cc {

namespace {

// The list in three categories by bonus, easiest first.
std::vector<QuizCategory> byDifficulty(const QuestionList& all) {
  static const char* const kNames[] = {"Facile", "Intermedio", "Difficile"};
  const Color* kColors = style::kCategoryColors;
  QuestionArray sorted = *all;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const QuestionRef& a, const QuestionRef& b) { return a->bonus < b->bonus; });
  std::vector<QuizCategory> out;
  const size_t n = std::size(kNames);
  for (size_t k = 0; k < n; ++k) {
    QuizCategory c{kNames[k], kColors[k], makeQuestionList()};
    for (size_t i = sorted.size() * k / n; i < sorted.size() * (k + 1) / n; ++i) c.questions->push_back(sorted[i]);
    out.push_back(std::move(c));
  }
  return out;
}

// The ad network's test unit for interstitials: the stand-in network serves it.
constexpr const char* kTestInterstitialUnit = "ca-app-pub-3940256099942544/1033173712";

}  // namespace

void setupGame(Engine& engine, const GameOptions& options) {
  auto file = options.assetsDir / options.questionFile;
  engine.provide(std::make_unique<Resources>(engine, options.assetsDir));
  // The player's volumes, text size and motion, as last chosen.
  const PlayerSettings settings = PlayerSettings::read(engine.service<Preferences>());
  settings.apply(engine);
  engine.log().info("Impostazioni: " + settings.summary());
  BuildListOptions list;
  list.assetsDir = options.assetsDir;
  list.freeQuiz = [file](Engine& e) {
    QuizSceneOptions o;
    o.playerSlots = 1;
    o.startScreen = true;
    o.categories = byDifficulty(readQuestionList(e, file));
    o.randomizeCategories = false;  // easiest first
    o.music = e.service<Resources>().soundClip("Sounds/musica");
    o.pauseMenu = true;
    o.interstitialUnit = kTestInterstitialUnit;
    buildQuizScene(e, o);
  };
  registerBuildList(engine, list);
  engine.scenes().loadNow(0);
}

}  // namespace cc
