// The game's executable: a window when there is a display, otherwise (or with
// --headless) one quiz level played by a scripted player, its event log printed.
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/asset_folder.h"
#include "app/centocubi/desktop.h"
#include "app/centocubi/game.h"
#include "app/centocubi/headless_player.h"
#include "app/centocubi/journey_player.h"
#include "app/centocubi/own_journey.h"
#include "app/centocubi/own_questions.h"
#include "app/centocubi/own_questions_scene.h"
#include "app/centocubi/quiz_event_log.h"
#include "engine/engine.h"
#include "engine/store/data_folder_lock.h"
#include "platform/cloud/cloud.h"
#include "quiz/question_file.h"
#include "scenes/menu_scene.h"
#include "world/build_list.h"

namespace {

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Options {
  bool headless = false;
  std::string dataDir;
  uint64_t seed = 0;
  bool seeded = false;
  bool demo = false;                       // the scripted player plays in the window too
  bool journey = false;                    // the scripted player plays the whole journey
  int journeyBlocks = 0;                   // > 0: a short journey of that many blocks (rewrites the progress)
  std::string scene;                       // start in this scene (by name) instead of the menu
  std::string cloudUrl;                    // the online service; empty: as the preferences say
  std::filesystem::path questions;         // the free quiz plays this file
  std::filesystem::path questionsJourney;  // a journey of its own over this file
  cc::DesktopOptions desktop;
};

constexpr const char* kUsage =
    "usage: centocubi [--headless] [--data-dir DIR] [--seed N]\n"
    "                 [--screenshot FILE.png] [--frames N] [--timing] [--demo] [--cloud URL]\n"
    "                 [--journey [--journey-blocks N]] [--scene NAME]\n"
    "                 [--questions FILE | --questions-journey FILE]\n"
    "\n"
    "  --headless         play one quiz level without a window and print its event log\n"
    "  --data-dir DIR     keep the game's files in DIR (default: $XDG_DATA_HOME/centocubi)\n"
    "  --seed N           the same N on a fresh data folder plays the same run again\n"
    "  --screenshot FILE  render --frames frames in the window, write them to FILE (PNG), quit\n"
    "  --frames N         stop after N frames\n"
    "  --timing           print how long the start took\n"
    "  --demo             the scripted player plays in the window\n"
    "  --cloud URL        the online service that keeps the ranking (default: the IndirizzoCloud preference, else this "
    "device)\n"
    "  --journey          the scripted player plays the whole journey, with or without a window (a line per level)\n"
    "  --journey-blocks N a short journey: every block but the first N is taken first\n"
    "  --scene NAME       go to the scene NAME (for instance Mondo or Cubi) once the menu is up\n"
    "  --questions FILE   play a question file of your own (.xml, .gift, .txt Aiken, Moodle .xml) as a free quiz\n"
    "  --questions-journey FILE\n"
    "                     play it as a journey of its own over the hundred blocks, kept apart from yours\n"
    "  -h, --help         print this and exit\n"
    "  --version          print the version and exit\n";

// A mistake on the command line: what was wrong, then how to call, on the error stream.
[[noreturn]] void usageError(const std::string& problem) {
  std::fprintf(stderr, "centocubi: %s\n%s", problem.c_str(), kUsage);
  std::exit(2);
}

// An address of the online service: http or https with a host after it.
bool webAddress(std::string_view url) {
  for (std::string_view scheme : {"http://", "https://"})
    if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) return true;
  return false;
}

template <class T>
T wholeNumber(std::string_view option, const char* text, T least) {
  T n{};
  const char* end = text + std::strlen(text);
  const auto [stop, ec] = std::from_chars(text, end, n);
  if (ec != std::errc() || stop != end || n < least)
    usageError(std::string(option) + " takes a whole number" + (least > 0 ? " above 0" : "") + ", not \"" + text +
               "\"");
  return n;
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) usageError(std::string(a) + " needs a value");
      return argv[++i];
    };
    if (a == "--headless")
      o.headless = true;
    else if (a == "--data-dir") {
      o.dataDir = value();
      if (o.dataDir.empty()) usageError("--data-dir needs a folder, not an empty text");
    } else if (a == "--seed") {
      o.seed = wholeNumber<uint64_t>(a, value(), 0);
      o.seeded = true;
    } else if (a == "--screenshot")
      o.desktop.screenshot = value();
    else if (a == "--frames")
      o.desktop.frames = wholeNumber<int>(a, value(), 1);
    else if (a == "--timing")
      o.desktop.timing = true;
    else if (a == "--demo")
      o.demo = true;
    else if (a == "--cloud") {
      o.cloudUrl = value();
      if (!webAddress(o.cloudUrl))
        usageError("--cloud takes an http:// or https:// address, not \"" + o.cloudUrl + "\"");
    } else if (a == "--journey")
      o.journey = true;
    else if (a == "--journey-blocks")
      o.journeyBlocks = wholeNumber<int>(a, value(), 1);
    else if (a == "--scene")
      o.scene = value();
    else if (a == "--questions")
      o.questions = value();
    else if (a == "--questions-journey")
      o.questionsJourney = value();
    else if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else if (a == "--version") {
      std::puts("centocubi " CENTOCUBI_VERSION);
      std::exit(0);
    } else {
      usageError("unknown option " + std::string(a));
    }
  }
  if (o.headless && !o.desktop.screenshot.empty()) usageError("--screenshot needs a window: leave out --headless");
  if (!o.questions.empty() && !o.questionsJourney.empty())
    usageError("--questions and --questions-journey are two ways to play a file: give one");
  return o;
}

// A scene asked for on the command line comes once the first scene has done its
// work (first start, the remembered account) and the sign-in or the menu is up:
// on a fresh data folder the sign-in would wait for a player who asked for another scene.
class StartIn : public cc::Component {
 public:
  std::string scene;
  void onFrame() override {
    const int at = engine().scenes().activeIndex();
    if (at != cc::scenes::kMenu && at != cc::scenes::kSignIn) return;
    engine().scenes().load(scene);
    engine().destroy(node());
  }
};

void startIn(cc::Engine& engine, const std::string& scene) {
  if (scene.empty()) return;
  if (engine.scenes().indexOf(scene) < 0) usageError("no scene named " + scene);
  cc::Node& n = engine.createNode("ScenaIniziale");
  n.keepAcrossLoads();
  n.add<StartIn>().scene = scene;
}

// The data folder must be there and take files before anything starts: a
// game that cannot keep its progress must not be played as if it could.
bool dataFolderWritable(const std::filesystem::path& dir, std::string& why) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    why = "cannot create the data folder " + dir.string() + ": " + ec.message();
    return false;
  }
  const std::filesystem::path probe = dir / ".centocubi-write-check";
  FILE* f = std::fopen(probe.c_str(), "wb");
  const bool wrote = f && std::fputc('x', f) != EOF;
  const bool closed = f && std::fclose(f) == 0;
  std::filesystem::remove(probe, ec);
  if (!wrote || !closed) {
    why = "cannot write in the data folder " + dir.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// What the game tells its engine: where its data and assets are, how it names itself on the web.
cc::EngineOptions engineOptions(const std::filesystem::path& dataDir, const std::filesystem::path& assetsDir) {
  cc::EngineOptions eo;
  eo.dataDir = dataDir;
  eo.dataFolderName = "centocubi";
  eo.assetsDir = assetsDir;
  eo.userAgent = "CentoCubi";
  return eo;
}

// Frames of 1/60 s on a clock of their own: as fast as they come and repeatable.
int runHeadless(const Options& o, const cc::GameOptions& game, const cc::DataFolderLock& lock) {
  auto clock = std::make_shared<cc::ManualClock>();
  cc::EngineOptions eo = o.desktop.engine;
  eo.seed = o.seeded ? o.seed : 7;
  eo.clock = clock;
  eo.headless = true;
  cc::Engine engine(eo);
  engine.provide(std::make_unique<cc::DataFolderLock>(lock));
  engine.log().addSink(std::make_shared<cc::ConsoleSink>());
  engine.log().info(o.journey ? "Cento Cubi senza finestra: il viaggio intero, giocatore automatico"
                              : "Cento Cubi senza finestra: un livello del quiz, risposte automatiche");
  if (o.journeyBlocks > 0) cc::seedShortJourney(engine, o.journeyBlocks);
  engine.log().info("Risorse: " + game.assetsDir.string());
  cc::GameOptions scripted = game;
  scripted.deviceSignIn = true;  // no player to ask: the device signs in at an online service by itself
  cc::setupGame(engine, scripted);
  cc::waitForOnlineSignIn(engine, std::chrono::seconds(15));
  startIn(engine, o.scene);
  cc::Node& player = engine.createNode("HeadlessPlayer");
  player.keepAcrossLoads();
  if (o.journey)
    player.add<cc::JourneyPlayer>();
  else
    player.add<cc::HeadlessPlayer>();
  player.add<cc::QuizEventLog>();
  // Twenty minutes of game time for a level, ten hours for a journey, at most.
  const int maxFrames = 60 * 60 * (o.journey ? 600 : 20);
  int frame = 0;
  for (; frame < maxFrames && !engine.quitRequested(); ++frame) {
    clock->advance(1.0 / 60.0);
    engine.frame();
    // The first scene asks the cloud, which opens on its worker, whether an account is
    // remembered: a scripted run waits for the answer, so it comes at the same frame every time.
    if (frame == 0) engine.service<cc::CloudService>().waitUntilIdle();
  }
  if (!engine.quitRequested()) {
    std::fprintf(stderr, "centocubi: the %s did not end in %d frames\n", o.journey ? "journey" : "level", maxFrames);
    return 1;
  }
  // The scripted player gave up on the way (its reason is in the log): the journey did not end.
  if (auto* journey = player.get<cc::JourneyPlayer>(); journey && !journey->ended()) {
    std::fprintf(stderr, "centocubi: the journey did not end: %d blocks taken\n", journey->taken());
    return 1;
  }
  return 0;
}

// A question file of the player's own, checked before the game starts: a file
// that cannot be played never gets a journey folder. A journey of its own runs
// the engine on its own folder inside the data folder (the game's own journey
// is never opened) and keeps its points off the online ranking.
// Returns false when the file cannot be played.
// In a window the game goes straight to the quiz, the journey's world or the picker (`scene`).
bool playOwnFile(const std::filesystem::path& file, bool journey, const std::filesystem::path& mainDataDir,
                 cc::EngineOptions& engine, cc::GameOptions& game, std::string& scene) {
  const cc::OwnQuestions check = cc::readOwnQuestions(cc::QuestionFileSettings{}, file);
  game.ownQuestions = file;
  game.ownJourney = false;
  engine.dataDir = mainDataDir;
  game.ownFilesFolder = mainDataDir / "domande";
  if (!check) {
    std::fprintf(stderr, "centocubi: %s\n", check.failure.c_str());
    scene = cc::kOwnQuestionsScene;  // in a window the picker says what is wrong
    return false;
  }
  if (!journey) {
    if (scene.empty()) scene = cc::scenes::kFreeQuizName;
    return true;
  }
  game.ownJourney = true;
  engine.dataDir = cc::ownJourneyFolder(mainDataDir, file);
  if (!game.cloudUrl.empty())
    std::fprintf(stderr, "centocubi: a journey of your own questions stays off the online ranking\n");
  game.cloudUrl.clear();
  game.localCloud = true;
  if (scene.empty()) scene = cc::scenes::kWorldName;
  return true;
}

}  // namespace

static int play(int argc, char** argv) {
  double start = steadySeconds();
  Options o = parse(argc, argv);
  o.desktop.processStart = start;
  const std::filesystem::path assets = cc::assetFolder(CENTOCUBI_ASSETS_DIR, CENTOCUBI_BUILD_DIR);
  if (assets.empty()) {
    // A copy carried away from its install or build tree: without its questions it has nothing to play.
    std::fprintf(stderr,
                 "centocubi: the game's assets are not here: install the game (they go to "
                 "<prefix>/share/centocubi/assets) or run it from its build folder\n");
    return 1;
  }
  o.desktop.engine =
      engineOptions(o.dataDir.empty() ? cc::defaultDataDir("centocubi") : std::filesystem::path(o.dataDir), assets);
  // One game at a time on a data folder: a second one would lose the first one's
  // points. Taken before anything else touches the folder.
  std::string why;
  bool busy = false;
  auto lock = cc::DataFolderLock::take(o.desktop.engine.dataDir, &why, &busy);
  if (!lock) {
    if (busy) std::fprintf(stderr, "Cento Cubi è già aperto con questa cartella di dati\n");
    std::fprintf(stderr, "centocubi: %s\n", why.c_str());
    return 1;
  }
  if (!dataFolderWritable(o.desktop.engine.dataDir, why)) {
    std::fprintf(stderr, "centocubi: %s\n", why.c_str());
    return 1;
  }
  cc::GameOptions game;
  game.assetsDir = assets;
  o.desktop.assetsDir = game.assetsDir.string();
  game.cloudUrl = o.cloudUrl;
  // --journey brings the scripted player into the window as it does without one.
  const bool scripted = o.demo || o.journey;
  game.deviceSignIn = scripted;  // the scripted player in the window has nobody to ask either
  const std::filesystem::path mainDataDir = o.desktop.engine.dataDir;
  const std::filesystem::path ownFile = o.questions.empty() ? o.questionsJourney : o.questions;
  // A scripted player finds its way from the menu as a player would: no scene to jump to.
  std::string ownScene;
  if (!ownFile.empty() &&
      !playOwnFile(ownFile, !o.questionsJourney.empty(), mainDataDir, o.desktop.engine, game, ownScene) && o.headless)
    return 1;
  if (o.scene.empty() && !o.headless && !scripted) o.scene = ownScene;
  o.desktop.back = cc::goBack;
  // "Le tue domande" plays a file as a journey of its own: the window closes
  // this game and opens that journey's.
  std::filesystem::path nextJourney;
  game.playOwnJourney = [&nextJourney](cc::Engine& e, const std::filesystem::path& file) {
    nextJourney = file;
    e.quit();
  };
  if (!o.headless) {
    bool seeded = false;  // a short journey is written once, not again for the next journey's window
    for (;;) {
      int rc = cc::runDesktop(o.desktop, [&](cc::Engine& e) {
        e.provide(std::make_unique<cc::DataFolderLock>(*lock));
        if (o.journeyBlocks > 0 && !seeded) cc::seedShortJourney(e, o.journeyBlocks);
        seeded = true;
        cc::setupGame(e, game);
        startIn(e, o.scene);
        cc::Node& events = e.createNode("QuizEventLog");
        events.keepAcrossLoads();
        events.add<cc::QuizEventLog>();
        if (o.journey)
          events.add<cc::JourneyPlayer>();
        else if (o.demo)
          events.add<cc::HeadlessPlayer>();
      });
      if (rc < 0) break;
      if (nextJourney.empty()) return rc;
      o.scene.clear();
      if (!playOwnFile(nextJourney, true, mainDataDir, o.desktop.engine, game, o.scene)) o.scene.clear();
      nextJourney.clear();
    }
    if (!o.desktop.screenshot.empty()) {
      std::fprintf(stderr, "centocubi: --screenshot needs a window, and no window can be opened here\n");
      return 1;
    }
    std::fprintf(stderr, "centocubi: no window can be opened here, playing headless\n");
  }
  return runHeadless(o, game, *lock);
}

// What the game cannot go on from (a data folder it cannot use, a file in the way)
// ends it with its reason and a failure status, never an abort.
int main(int argc, char** argv) {
  try {
    return play(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "centocubi: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "centocubi: stopped by an unknown error\n");
  }
  return 1;
}
