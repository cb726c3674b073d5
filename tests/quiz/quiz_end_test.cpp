// The end of a quiz run: game over and victory with their screens and texts,
// the running total, the high score, the category's mark, the online record,
// and the buttons that leave the scene.

#include <fstream>
#include "ads/carica_interstiziale.h"
#include "engine/audio/audio.h"
#include "engine/audio/null_audio_backend.h"

#include "quiz_end_support.h"

namespace cc::testing {
namespace {

SoundClip beep(const char* name) {
  auto clip = std::make_shared<SoundClipData>();
  clip->name = name;
  clip->samples.assign(4410 * 2, 0);
  return clip;
}

bool played(Engine& e, const std::string& name) {
  auto* backend = dynamic_cast<NullAudioBackend*>(&e.service<Audio>().backend());
  if (!backend) return false;
  for (auto& p : backend->played())
    if (p.name == name) return true;
  return false;
}

// One player, one life: "A" (40 points) answered right, then "B" answered wrong ends the run.
QuizGame gameOverRun(const std::filesystem::path& dataDir) {
  return QuizGame({{"A", 40}, {"B", 10}},
                  [](OrvGameController& c) {
                    c.sortQuestions = false;
                    c.lives = 1;
                    c.maximumMistakes = 1;
                    c.soundGameOver = beep("GameOver");
                  },
                  {.dataDir = dataDir});
}

void playToGameOver(QuizGame& g) {
  ASSERT_TRUE(g.untilAsking());
  g.tapAnswer(0);
  ASSERT_TRUE(g.game.until([&] { return g.panelText() == "B" && g.c().askingQuestion; }, 600));
  g.tapAnswer(1);
  ASSERT_TRUE(g.game.until([&] { return g.c().gameOverCanvas->activeSelf(); }, 600));
  settle(g.game);  // the online record's completions
}

TEST(QuizEnd, GameOverKeepsTheTotalTheHighScoreAndTheOnlineRecordAcrossARestart) {
  TempDir dir;
  std::string uid;
  {
    QuizGame g = gameOverRun(dir.path());
    writeTotal(g.engine(), 100);
    uid = signedInWithRecord(g.game, {{"nome", "Giocatore"}, {"punteggio", 100}, {"cubi", 7}});
    playToGameOver(g);
    EXPECT_EQ(g.text("CanvasGameOver/ScoreTexts/TextScore"), "Punteggio: 40");
    EXPECT_EQ(g.c().highScore, 40);
    EXPECT_TRUE(played(g.engine(), "GameOver"));
    EXPECT_FALSE(g.game.log().contains(LogLevel::Warning, "")) << "nothing failed";
    EXPECT_FALSE(g.game.log().contains(LogLevel::Error, ""));
  }
  TestGame again({.dataDir = dir.path()});
  EXPECT_EQ(storedTotal(again.engine()), 140.0f);
  EXPECT_EQ(again->service<Preferences>().getFloat(keys::highScoreKey("Quiz"), -1), 40.0f);
  Snapshot record = onlineRecord(again, uid);
  EXPECT_EQ(record.child("cubi").value(), 8);
  EXPECT_TRUE(record.child("cubi").value().is_number_integer());
  EXPECT_EQ(record.child("punteggio").value(), 140.0);
  EXPECT_TRUE(record.child("punteggio").value().is_number_float());
  EXPECT_EQ(record.child("nome").text(), "Giocatore");
}

TEST(QuizEnd, AnOnlineFailureLeavesItsFieldAndStillWritesTheLocalTotal) {
  struct Case {
    const char* name;
    bool signedIn;
    CloudValue punteggio;
    int cubiAfter;
    std::string punteggioAfter;
    bool warned;
  } cases[] = {
      {"points not a whole number", true, "tanti", 8, "tanti", true},
      {"points with a fraction", true, 12.5, 8, "12.5", true},
      {"nobody signed in", false, 100, 7, "100", false},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.name);
    QuizGame g = gameOverRun({});
    writeTotal(g.engine(), 100);
    std::string uid = signedInWithRecord(g.game, {{"punteggio", k.punteggio}, {"cubi", 7}});
    if (!k.signedIn) g.engine().service<CloudService>().signOut();
    playToGameOver(g);
    EXPECT_EQ(storedTotal(g.engine()), 140.0f);
    Snapshot record = onlineRecord(g.game, uid);
    EXPECT_EQ(record.child("cubi").value(), k.cubiAfter);
    EXPECT_EQ(record.child("punteggio").text(), k.punteggioAfter);
    EXPECT_EQ(g.game.log().contains(LogLevel::Warning, "the online record was not updated"), k.warned);
  }
}

// Where a run's points go: a journey's level to the total and the online record, the free
// quiz to the online record alone, a quiz of the player's own questions to neither.
TEST(QuizEnd, EachKindOfQuizSendsItsPointsWhereTheyBelong) {
  struct Case {
    const char* name;
    bool journey, online;
    float totalAfter;
    int cubiAfter;
    double punteggioAfter;
  } cases[] = {
      {"a level of the journey", true, true, 140, 8, 140},
      {"the free quiz", false, true, 100, 8, 140},
      {"the free quiz of a player's own file", false, false, 100, 7, 100},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.name);
    QuizGame g({{"A", 40}, {"B", 10}}, [&](OrvGameController& c) {
      c.sortQuestions = false;
      c.lives = 1;
      c.maximumMistakes = 1;
      c.addsToJourneyTotal = k.journey;
      c.addsToOnlineRecord = k.online;
    });
    writeTotal(g.engine(), 100);
    std::string uid = signedInWithRecord(g.game, {{"nome", "Giocatore"}, {"punteggio", 100}, {"cubi", 7}});
    playToGameOver(g);
    EXPECT_EQ(storedTotal(g.engine()), k.totalAfter);
    EXPECT_EQ(g.c().highScore, 40) << "the scene's record counts every run";
    Snapshot record = onlineRecord(g.game, uid);
    EXPECT_EQ(record.child("cubi").value(), k.cubiAfter);
    EXPECT_EQ(record.child("punteggio").value(), k.punteggioAfter);
  }
}

TEST(QuizEnd, AFailedTotalReadStopsTheRoutineWithTheStoreError) {
  struct Case {
    const char* name;
    bool rootWithOtherKey;
    const char* error;
  } cases[] = {{"never written", false, "Root does not exist"}, {"key missing", true, "Key does not exists"}};
  for (auto& k : cases) {
    SCOPED_TRACE(k.name);
    QuizGame g = gameOverRun({});
    if (k.rootWithOtherKey) {
      SaveStore& store = g.engine().service<SaveStore>();
      SaveRoot root = store.openForWriting(keys::punteggioSalvato.root);
      root.writeInt("Altro", 5);
      store.commit(root);
    }
    std::string uid = signedInWithRecord(g.game, {{"punteggio", 100}, {"cubi", 7}});
    playToGameOver(g);
    EXPECT_EQ(g.text("CanvasGameOver/ScoreTexts/TextScore"), "Punteggio: 40");  // shown before the read
    EXPECT_TRUE(g.game.loggedError(k.error));
    EXPECT_EQ(storedTotal(g.engine()), std::nullopt);
    EXPECT_FALSE(g.engine().service<Preferences>().has(keys::highScoreKey("Quiz")));
    EXPECT_EQ(g.c().highScore, 0);
    EXPECT_FALSE(played(g.engine(), "GameOver"));
    Snapshot record = onlineRecord(g.game, uid);
    EXPECT_EQ(record.child("cubi").value(), 7);
    EXPECT_EQ(record.child("punteggio").value(), 100);
  }
}

TEST(QuizEnd, ADamagedTotalIsKeptAsideAndTheRunStillCounts) {
  for (const char* bytes :
       {"{\"PunteggioSalvato\":", "{\"PunteggioSalvato\":NaN}", "{\"PunteggioSalvato\":1e40}", ""}) {
    SCOPED_TRACE(bytes);
    QuizGame g = gameOverRun({});
    const auto file = SaveStore::folderIn(g.game.dataDir()) / "VariabilePunteggio.json";
    writeTotal(g.engine(), 100);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    playToGameOver(g);
    EXPECT_EQ(storedTotal(g.engine()), 40.0f);  // from 0, as a new journey
    std::ifstream kept(file.string() + ".corrupt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), bytes);
    EXPECT_TRUE(g.game.log().contains(LogLevel::Warning, "kept aside as VariabilePunteggio.json.corrupt"));
    EXPECT_FALSE(g.game.loggedError("Deserialisation failed"));
  }
}

// A total or high score past what reads back as a 32-bit integer is kept at the
// largest one that does, so later runs still read it and count.
TEST(QuizEnd, AHugeBonusSaturatesTheTotalAndTheHighScore) {
  QuizGame g({{"A", 2147483647.0f}, {"B", 10}}, [](OrvGameController& c) {
    c.sortQuestions = false;
    c.lives = 1;
    c.maximumMistakes = 1;
  });
  writeTotal(g.engine(), 1000);
  playToGameOver(g);
  EXPECT_EQ(g.engine().service<SaveStore>().openForReading("VariabilePunteggio").readInt("PunteggioSalvato"),
            2147483520);
  EXPECT_TRUE(g.game.log().contains(LogLevel::Warning, "the running total"));
  EXPECT_EQ(g.engine().service<Preferences>().getFloat(keys::highScoreKey("Quiz")), 2147483520.0f);
  EXPECT_FALSE(g.game.loggedError(""));
}

TEST(QuizEnd, ASecondEndWhileTheFirstRunsChangesNothing) {
  QuizGame g = gameOverRun({});
  writeTotal(g.engine(), 100);
  std::string uid = signedInWithRecord(g.game, {{"punteggio", 100}, {"cubi", 7}});
  ASSERT_TRUE(g.untilAsking());
  g.tapAnswer(0);
  ASSERT_TRUE(g.game.until([&] { return g.panelText() == "B" && g.c().askingQuestion; }, 600));
  g.tapAnswer(1);  // game over, shown after 1 s
  ASSERT_TRUE(g.c().isGameOver);
  g.c().startRoutine(g.c().Victory(0));
  g.c().startRoutine(g.c().GameOver(0));
  g.game.seconds(1.5);
  settle(g.game);
  EXPECT_TRUE(g.c().gameOverCanvas->activeSelf());
  EXPECT_FALSE(g.c().victoryCanvas->activeSelf());
  EXPECT_EQ(g.text("CanvasGameOver/ScoreTexts/TextScore"), "Punteggio: 40");
  EXPECT_EQ(storedTotal(g.engine()), 140.0f);
  Snapshot record = onlineRecord(g.game, uid);
  EXPECT_EQ(record.child("cubi").value(), 8);
  EXPECT_EQ(record.child("punteggio").value(), 140.0);
}

// Victory with the scores set by hand, one frame after the routine starts.
struct Ranked {
  std::vector<std::pair<std::string, float>> players;
  std::string result;
  std::vector<bool> icons;  // per playing row
};

TEST(QuizEnd, VictoryRanksThePlayersAndNamesTheWinners) {
  const Ranked cases[] = {
      {{{"Player 1", 30}}, "Player 1 wins with 30 points!", {true}},
      {{{"Player 1", 0}}, "Player 1 wins with 0 points!", {false}},
      {{{"Red", 30}, {"Blue", 30}}, "It's a draw between Blue, and Red, each with 30 points!", {true, true}},
      {{{"Anna", 20}, {"Bea", 50}, {"Carlo", 50}},
       "It's a draw between Carlo, and Bea, each with 50 points!",
       {true, true, false}},
      {{{"Anna", 10}, {"Bea", 70}, {"Carlo", 50}}, "Bea wins with 70 points!", {true, false, false}},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.result);
    const int n = int(k.players.size());
    QuizGame g({{"A"}}, [&](OrvGameController& c) { c.numberOfPlayers = n; });
    writeTotal(g.engine(), 0);
    ASSERT_TRUE(g.untilAsking());
    for (int i = 0; i < n; ++i) {
      g.player(i).name = k.players[size_t(i)].first;
      g.player(i).score = g.player(i).scoreCount = k.players[size_t(i)].second;
    }
    g.c().startRoutine(g.c().Victory(0));
    g.game.frames(2);
    ASSERT_TRUE(g.c().victoryCanvas->activeSelf());
    EXPECT_EQ(g.text("CanvasVictory/TextResult"), k.result);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      std::string row = "CanvasVictory/ScoreTexts/Players/Row" + std::to_string(i + 1);
      EXPECT_EQ(g.node(row)->activeSelf(), i < n);
      if (i >= n) continue;
      EXPECT_EQ(g.node(row + "/WinnerIcon")->activeSelf(), k.icons[size_t(i)]);
      EXPECT_EQ(g.text(row), g.player(i).name);
      EXPECT_EQ(quiz::textOn(g.node(row))->color, g.player(i).color);
      EXPECT_EQ(g.text(row + "/Score"), quiz::numberText(g.player(i).score));
      if (i > 0) EXPECT_GE(g.player(i - 1).score, g.player(i).score);
    }
  }
}

TEST(QuizEnd, VictoryStoresTheRunMarksTheCategoryAndShowsTheProgress) {
  TempDir dir;
  {
    QuizGame g({{"A"}}, [](OrvGameController& c) { c.soundVictory = beep("Victory"); }, {.dataDir = dir.path()});
    writeTotal(g.engine(), 100);
    ASSERT_TRUE(g.untilAsking());
    g.c().currentCategory = "Storia";
    g.c().correctAnswers = 7;
    g.c().questionLimit = 10;
    g.player().score = 25;
    g.player().scoreCount = 60;  // still counting up when the run ends
    g.c().startRoutine(g.c().Victory(0));
    EXPECT_TRUE(g.c().currentCategory.empty());
    g.game.frames(2);
    EXPECT_EQ(g.text("CanvasVictory/ScoreTexts/TextScore"), "Punteggio: 60");
    EXPECT_EQ(g.text("CanvasVictory/ScoreTexts/TextProgress"), "7/10");
    EXPECT_EQ(g.text("CanvasVictory/TextResult"), "Giocatore 1 wins with 60 points!");
    EXPECT_TRUE(played(g.engine(), "Victory"));
  }
  TestGame again({.dataDir = dir.path()});
  EXPECT_EQ(storedTotal(again.engine()), 160.0f);
  EXPECT_EQ(again->service<Preferences>().getFloat(keys::highScoreKey("Quiz"), -1), 60.0f);
  EXPECT_EQ(again->service<Preferences>().getInt(keys::completedKey("Storia"), 0), keys::categoryCompleted);
}

TEST(QuizEnd, AVictoryScreenWithoutTheHighScoreLabelShowsTheRankingButStoresNothing) {
  QuizGame g({{"A"}});
  writeTotal(g.engine(), 100);
  std::string uid = signedInWithRecord(g.game, {{"punteggio", 100}, {"cubi", 7}});
  ASSERT_TRUE(g.untilAsking());
  Node* highScoreLabel = g.c().victoryCanvas->find("ScoreTexts/TextHighScore");
  ASSERT_NE(highScoreLabel, nullptr);
  g.engine().destroy(*highScoreLabel);
  g.player().score = g.player().scoreCount = 30;
  g.game.frames(1);
  g.c().startRoutine(g.c().Victory(0));
  g.game.frames(2);
  settle(g.game);
  EXPECT_TRUE(g.c().victoryCanvas->activeSelf());
  EXPECT_EQ(g.text("CanvasVictory/TextResult"), "Giocatore 1 wins with 30 points!");
  EXPECT_EQ(g.text("CanvasVictory/ScoreTexts/TextScore"), "Punteggio:");
  EXPECT_EQ(storedTotal(g.engine()), 100.0f);
  EXPECT_EQ(g.c().highScore, 0);
  EXPECT_FALSE(g.engine().service<Preferences>().has(keys::highScoreKey("Quiz")));
  EXPECT_EQ(onlineRecord(g.game, uid).child("cubi").value(), 7);
}

TEST(QuizEnd, TheEndButtonsLeaveTheScene) {
  QuizGame g = gameOverRun({});
  g.game->scenes().add("CS_StartMenu", [](Engine& e) { e.createNode("Menu"); });
  writeTotal(g.engine(), 0);
  playToGameOver(g);
  Ref<OrvGameController> first(&g.c());
  g.tap("CanvasGameOver/ButtonRestart");
  g.game.frames(1);
  EXPECT_FALSE(first) << "the scene was loaded again";
  auto* fresh = g.engine().findComponent<OrvGameController>();
  ASSERT_NE(fresh, nullptr);
  g.controller = fresh;
  ASSERT_TRUE(g.untilAsking());  // the set-up and the start ran again
  EXPECT_FALSE(g.c().isGameOver);
  EXPECT_EQ(g.player().lives, 1);

  g.c().MainMenu();
  g.game.frames(1);
  EXPECT_EQ(g.engine().scenes().activeName(), "CS_StartMenu");
  EXPECT_NE(g.engine().find("Menu"), nullptr);
}

TEST(QuizEnd, TwoSecondsInTheControllerAsksThePreloaderForAnInterstitial) {
  for (bool withPreloader : {true, false}) {
    SCOPED_TRACE(withPreloader);
    QuizGame g({{"A"}}, [&](OrvGameController& c) {
      if (withPreloader) c.engine().createNode(kPreloaderObject).add<CaricaInterstiziale>().AdsID = "quiz";
    });
    g.game.seconds(1.9);
    Node* preloader = g.engine().find(kPreloaderObject);
    if (preloader) EXPECT_EQ(preloader->get<CaricaInterstiziale>()->interstitiale, nullptr);
    g.game.seconds(0.2);
    if (preloader) {
      auto ad = preloader->get<CaricaInterstiziale>()->interstitiale;
      ASSERT_NE(ad, nullptr);
      EXPECT_EQ(ad->loadsStarted(), 1);
    }
    EXPECT_FALSE(g.game.log().contains(LogLevel::Error, ""));
  }
}

}  // namespace
}  // namespace cc::testing
