// The whole journey played as a player plays it: the scripted player walks to
// each block, answers by taps on the cards where they are drawn and reads the
// screen (the ladder, the countdown, the picture, the end card). Beside it the
// test keeps what really happened (the quiz's own counts, the stores), and
// for every level checks that the screen held: the questions asked are the
// ones counted, the ladder was climbed to its top when won, every picture was
// shown and every sound played, the block is taken exactly when the level was
// won (also after a continue), and the points added are the level's score.
#include <gtest/gtest.h>

#include <map>

#include "app/centocubi/game.h"
#include "app/centocubi/journey_player.h"
#include "engine/store/save_store.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"
#include "platform/cloud/cloud.h"
#include "quiz/orv_game_controller.h"
#include "world/build_list.h"
#include "world/keys.h"
#include "world/level_climb.h"

namespace cc {
namespace {

// What a level really did, from the quiz and the stores.
struct Truth {
  int block = 0;
  int shown = 0, right = 0, pictures = 0, sounds = 0, steps = 0;
  float score = 0;
  bool won = false;
  int savedBefore = 0, savedAfter = 0;
  int presenceAfter = -1;
};

class Witness : public Component {
 public:
  std::vector<Truth> levels;

  void onFrame() override {
    Engine& e = engine();
    const int at = e.scenes().activeIndex();
    auto* c = e.findComponent<OrvGameController>();
    const bool inLevel = at >= scenes::kFirstLevel && at < scenes::kFirstLevel + scenes::kLevels;
    if (inLevel && c && c != watched_) {  // a level begins
      watched_ = c;
      seen_ = 0;
      Truth t;
      t.block = at - scenes::kFirstLevel + 1;
      t.savedBefore = saved();
      levels.push_back(t);
    }
    if (inLevel && c && c == watched_) {
      Truth& t = levels.back();
      if (c->questionsShown > seen_) {
        seen_ = c->questionsShown;
        if (const Question* q = c->questionAt(c->currentQuestion)) {
          t.pictures += q->image ? 1 : 0;
          t.sounds += q->sound ? 1 : 0;
        }
      }
      t.shown = c->questionsShown;
      t.right = c->correctAnswers;
      t.steps = c->climb().steps;
      t.score = c->players.empty() ? 0 : c->players[0].score;
      t.won = c->victoryCanvas && c->victoryCanvas->activeInHierarchy();
    }
    if (at == scenes::kWorld && watched_ && !levels.empty() && levels.back().presenceAfter < 0) {
      Truth& t = levels.back();  // back in the world: what the level left behind
      t.savedAfter = saved();
      t.presenceAfter = e.service<SaveStore>().openForReading(keys::blockRoot(t.block)).readInt(keys::presenza);
      watched_ = nullptr;
    }
  }

 private:
  int saved() {
    return engine()
        .service<SaveStore>()
        .openForReading(keys::punteggioSalvato.root)
        .readInt(keys::punteggioSalvato.key);
  }
  OrvGameController* watched_ = nullptr;
  int seen_ = 0;
};

TEST(ScriptedJourney, EveryLevelKeepsWhatItsScreenPromised) {
  testing::TestGame g({.echoLog = getenv("ECHO") != nullptr});
  GameOptions options;
  options.assetsDir = CENTOCUBI_ASSETS_DIR;
  setupGame(g.engine(), options);
  Node& n = g->createNode("Giocatore");
  n.keepAcrossLoads();
  auto& player = n.add<JourneyPlayer>();
  player.rightAnswerChance = 1;
  // Block 1: two right answers, three questions left to the countdown, the game over continued
  // with the video, then won. Block 2: lost once by wrong answers, then won.
  player.plan = [](int block, int attempt) {
    LevelPlan p;
    if (block == 1 && attempt == 1) {
      p.answersFirst = 2;
      p.timeOuts = 3;
      p.takeContinue = true;
    }
    if (block == 2 && attempt == 1) p.answerWrong = true;
    return p;
  };
  auto& witness = n.add<Witness>();
  g->service<CloudService>().waitUntilIdle();
  ASSERT_TRUE(g.until([&] { return g->quitRequested(); }, 60 * 60 * 120)) << "the journey did not end";

  ASSERT_EQ(player.tallies.size(), witness.levels.size());
  std::map<int, int> played;
  int pictures = 0, sounds = 0;
  for (size_t i = 0; i < witness.levels.size(); ++i) {
    const LevelTally& seen = player.tallies[i];
    const Truth& real = witness.levels[i];
    SCOPED_TRACE("Blocco " + std::to_string(real.block));
    ASSERT_EQ(seen.block, real.block);
    ++played[real.block];
    EXPECT_EQ(seen.asked, real.shown) << "questions counted on screen";
    EXPECT_EQ(seen.won, real.won);
    EXPECT_EQ(seen.answersCard, "Risposte giuste: " + std::to_string(real.right) + " su " + std::to_string(real.shown));
    EXPECT_EQ(seen.pictures, real.pictures);
    EXPECT_EQ(seen.sounds, real.sounds);
    EXPECT_EQ(seen.points, int(real.score));
    EXPECT_EQ(real.savedAfter - real.savedBefore, int(real.score)) << "the points added are the level's score";
    EXPECT_EQ(real.presenceAfter, real.won ? keys::blockTaken : keys::blockPresent)
        << "the block is taken exactly when the level is won";
    EXPECT_EQ(real.steps, climb::kSteps);
    if (real.won) {
      EXPECT_EQ(seen.steps, climb::kSteps);
      EXPECT_EQ(seen.rightPerStep, climb::kRightAnswersPerStep);
      EXPECT_EQ(seen.lastStep, seen.steps) << "a won level climbed its ladder to the top";
      EXPECT_EQ(seen.right, seen.steps * seen.rightPerStep);
      EXPECT_EQ(real.right, seen.right);
      EXPECT_GE(seen.asked, 10);
    }
    pictures += seen.pictures;
    sounds += seen.sounds;
  }
  EXPECT_EQ(played.size(), size_t(keys::lastBlock)) << "every block was played";
  ASSERT_GE(player.tallies.size(), 3u);
  EXPECT_TRUE(player.tallies[0].continued && player.tallies[0].won) << "block 1: continued, then won";
  EXPECT_EQ(player.tallies[0].asked, 3 + 12);
  EXPECT_FALSE(player.tallies[1].won) << "block 2: lost first";
  EXPECT_EQ(player.tallies[2].block, 2);
  EXPECT_TRUE(player.tallies[2].won);
  EXPECT_GE(pictures, 20);
  EXPECT_GE(sounds, 10);
  EXPECT_EQ(player.taken(), keys::lastBlock);
}

}  // namespace
}  // namespace cc
