#include "app/centocubi/game.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/centocubi/own_journey.h"
#include "app/centocubi/own_questions.h"
#include "app/centocubi/own_questions_scene.h"
#include "content/impostazioni.h"
#include "engine/engine.h"
#include "engine/resources/resources.h"
#include "engine/store/preferences.h"
#include "platform/cloud/http_cloud.h"
#include "platform/cloud/service_platform_account_sdk.h"
#include "quiz/question_file.h"
#include "scenes/build_list.h"
#include "scenes/disk_full_notice.h"
#include "scenes/level_scene.h"
#include "scenes/list_demo.h"
#include "scenes/menu_scene.h"
#include "scenes/quiz_scene.h"
#include "scenes/ranking_scene.h"
#include "scenes/signin_scene.h"
#include "scenes/style.h"
#include "world/journey_state.h"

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
    // A file of the player's own may be shorter than three questions: no category is
    // left empty (it would end the quiz at once), they share a question instead.
    const size_t begin = std::min(sorted.size() * k / n, sorted.size() - std::min<size_t>(sorted.size(), 1));
    const size_t end = std::max(sorted.size() * (k + 1) / n, std::min(begin + 1, sorted.size()));
    for (size_t i = begin; i < end; ++i) c.questions->push_back(sorted[i]);
    out.push_back(std::move(c));
  }
  return out;
}

// The ad network's test unit for interstitials: the stand-in network serves it.
constexpr const char* kTestInterstitialUnit = "ca-app-pub-3940256099942544/1033173712";

// Whether the device's own sign-in at the online service has come to an end,
// either way. Touched on the main thread only.
struct OnlineSignIn {
  bool settled = false;
};

// Points the game at the online service, as the engine's cloud: the quiz's
// end of run, the ranking and the sign-in all reach the server, and the
// service is the platform-account provider. With `deviceSignIn`, a device
// nobody signed in on signs in with its own account at the service and gets
// its record, as a first sign-in does.
void connectCloud(Engine& engine, const std::string& url, bool deviceSignIn) {
  auto& cloud = static_cast<HttpCloudService&>(engine.provide<CloudService>(HttpCloudService::create(engine, url)));
  engine.provide<PlatformAccountSdk>(std::make_unique<ServicePlatformAccountSdk>(cloud, engine.dispatcher().poster()));
  engine.log().info("cloud: online service " + url);
  OnlineSignIn* state = &engine.provide(std::make_unique<OnlineSignIn>());
  if (!deviceSignIn || cloud.currentUser()) return void(state->settled = true);
  Log* log = &engine.log();
  cloud.deviceIdToken("Giocatore", [&cloud, log, state](const Outcome<std::string>& token) {
    if (!token.ok()) {
      state->settled = true;
      return log->warning("cloud: no account at the online service: " + token.description);
    }
    cloud.signIn(Credential::fromPlatformAccount(token.value), [&cloud, log, state](const Outcome<CloudUser>& user) {
      if (!user.ok()) {
        state->settled = true;
        return log->warning("cloud: sign-in failed: " + user.description);
      }
      cloud.root()
          .child(user.value.userId)
          .readOnce([&cloud, state, uid = user.value.userId](const Outcome<Snapshot>& r) {
            // The record is made before anything this device writes later: the writes go out in order.
            if (r.ok() && !r.value.exists())
              cloud.root().child(uid).set(CloudValue{{"nome", "Giocatore"}, {"punteggio", 0}, {"cubi", 0}});
            state->settled = true;
          });
    });
  });
}

}  // namespace

void waitForOnlineSignIn(Engine& engine, std::chrono::milliseconds limit) {
  const OnlineSignIn* state = engine.findService<OnlineSignIn>();
  const auto until = std::chrono::steady_clock::now() + limit;
  while (state && !state->settled && std::chrono::steady_clock::now() < until) {
    engine.dispatcher().runPending([&engine](const char* what) { engine.log().error(std::string("cloud: ") + what); });
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void setupGame(Engine& engine, const GameOptions& options) {
  std::string cloudUrl = options.cloudUrl;
  if (cloudUrl.empty() && !options.localCloud) cloudUrl = engine.service<Preferences>().getText("IndirizzoCloud");
  if (!cloudUrl.empty()) connectCloud(engine, cloudUrl, options.deviceSignIn);
  auto file = options.assetsDir / options.questionFile;
  engine.provide(std::make_unique<Resources>(engine, options.assetsDir));
  // The player's volumes, text size and motion, as last chosen.
  const PlayerSettings settings = PlayerSettings::read(engine.service<Preferences>());
  settings.apply(engine);
  engine.log().info("Impostazioni: " + settings.summary());
  BuildListOptions list;
  list.assetsDir = options.assetsDir;
  // Scene 0 starts the cloud and routes by the remembered account: the menu, or the sign-in.
  list.first = [](Engine& e) {
    buildBootScreen(e);
    e.createNode("PrimoLogin").add<PrimoLogin>();
    addBootRouting(e);
  };
  list.signIn = buildSignInScene;
  list.ranking = buildRankingScene;
  // The player's own file, read once: the free quiz plays it, and a journey of its own its levels.
  QuestionList own;
  if (!options.ownQuestions.empty()) {
    OwnQuestions read = readOwnQuestions(engine.service<QuestionFileSettings>(), options.ownQuestions);
    logOwnQuestions(engine, read);
    if (read)
      own = read.questions;
    else
      engine.provide(std::make_unique<OwnQuestionsNotice>()).message = "Non si può giocare: " + read.failure;
  }
  if (own && options.ownJourney)
    list.levelQuestions = [own](Engine&, int block) { return ownLevelQuestions(*own, block); };
  list.freeQuiz = [file, own](Engine& e) {
    QuizSceneOptions o;
    o.playerSlots = 1;
    o.startScreen = true;
    // Picked in "Le tue domande", else given when the game started, else the game's own.
    const OwnQuizChoice* picked = e.findService<OwnQuizChoice>();
    o.categories = byDifficulty(picked ? picked->questions : own ? own : readQuestionList(e, file));
    // A player's own questions stay off the online ranking: it weighs only the game's.
    if (picked || own) o.configure = [](OrvGameController& c) { c.addsToOnlineRecord = false; };
    o.randomizeCategories = false;  // easiest first
    o.music = e.service<Resources>().soundClip("Sounds/musica");
    o.pauseMenu = true;
    o.interstitialUnit = kTestInterstitialUnit;
    buildQuizScene(e, o);
  };
  registerBuildList(engine, list);
  engine.scenes().add(kQuickRankingScene, buildQuickRankingScene);
  OwnQuestionsSceneOptions picker;
  picker.folders = {options.ownFilesFolder.empty() ? engine.dataDir() / "domande" : options.ownFilesFolder,
                    std::filesystem::current_path()};
  std::error_code ec;
  std::filesystem::create_directories(picker.folders[0], ec);  // where the player is told to put their files
  picker.playJourney = options.playOwnJourney;
  engine.scenes().add(kOwnQuestionsScene, [picker](Engine& e) { buildOwnQuestionsScene(e, picker); });
  addDiskFullNotice(engine);  // over every scene, from the first
  engine.scenes().loadNow(0);
}

}  // namespace cc
