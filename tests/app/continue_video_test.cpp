// "Continua" after a game over is earned: the lives come back only when the
// rewarded video has paid, a video closed early or never loaded gives nothing
// and says so, and the continue is spent once per run.
#include <gtest/gtest.h>

#include "ads/advertiser.h"
#include "content/continua_con_video.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"
#include "platform/ads/ad_sdk.h"
#include "scenes/quiz_scene.h"

namespace cc {
namespace {

QuestionList questions() {
  QuestionList list = makeQuestionList();
  for (const char* text : {"Prima?", "Seconda?", "Terza?"}) {
    auto q = std::make_shared<Question>();
    q->question = text;
    q->bonus = 100;
    q->time = 30;
    q->answers = {{.answer = "Giusta", .isCorrect = true}, {.answer = "Sbagliata"}};
    list->push_back(q);
  }
  return list;
}

struct ContinueGame {
  testing::TestGame g;
  OrvGameController* c = nullptr;
  ContinueGame() {
    g.loadScene("quiz", [](Engine& e) {
      auto& ads = e.createNode("Ads").add<Advertiser>();
      ads._videoId = kContinueVideoUnit;
      QuizSceneOptions o;
      o.questions = questions();
      o.playerSlots = 1;
      o.configure = [](OrvGameController& ctl) {
        ctl.randomizeQuestions = ctl.randomizeAnswers = false;
        ctl.lives = 1;
        ctl.maximumMistakes = 1;  // one wrong answer costs the life
      };
      buildQuizScene(e, o);
    });
    c = g->findComponent<OrvGameController>();
  }
  float lives() { return c->players.at(0).lives; }
  void loseTheLastLife() {
    ASSERT_TRUE(g.until([&] { return c->askingQuestion; }, 600));
    g.frames(40);  // the answers slide in
    ASSERT_TRUE(tapPath(g.engine(), answerSlotPath(1)));
    ASSERT_TRUE(g.until([&] { return c->gameOverCanvas && c->gameOverCanvas->activeInHierarchy(); }, 600));
  }
  void pressContinue() { ASSERT_TRUE(tapPath(g.engine(), std::string(kGameOverCanvas) + "/ButtonContinue")); }
  bool overlayUp() {
    Node* close = g->find("AdOverlay/Chiudi");
    return close && close->activeInHierarchy();
  }
  std::string message() {
    Node* n = g->find(std::string(kGameOverCanvas) + "/ContinueMessage");
    return n && n->activeInHierarchy() ? n->get<Text>()->text : "";
  }
};

TEST(EarnedContinue, OnlyAFullVideoGivesTheLifeAndOnlyOnce) {
  ContinueGame t;
  AdSdk& sdk = t.g->service<AdSdk>();
  t.loseTheLastLife();

  sdk.settings.fillRate = 0;  // no video to be had
  t.pressContinue();
  ASSERT_TRUE(t.g.until([&] { return t.message() == "Video non disponibile, riprova più tardi"; }, 300));
  EXPECT_EQ(t.lives(), 0);

  sdk.settings.fillRate = 1;
  t.pressContinue();
  ASSERT_TRUE(t.g.until([&] { return t.overlayUp(); }, 300));
  ASSERT_TRUE(tapPath(t.g.engine(), "AdOverlay/Chiudi"));  // closed at once
  ASSERT_TRUE(t.g.until([&] { return t.message() == "Guarda il video fino alla fine per continuare"; }, 60));
  EXPECT_EQ(t.lives(), 0);
  EXPECT_TRUE(t.c->isGameOver);

  t.pressContinue();
  ASSERT_TRUE(t.g.until([&] { return t.overlayUp(); }, 300));
  t.g.seconds(sdk.settings.videoLength + 0.5);
  EXPECT_EQ(t.lives(), 0) << "the life comes when the video is closed, not under it";
  ASSERT_TRUE(tapPath(t.g.engine(), "AdOverlay/Chiudi"));
  ASSERT_TRUE(t.g.until([&] { return t.lives() == 1; }, 60));
  EXPECT_FALSE(t.c->isGameOver);

  t.loseTheLastLife();
  Node* button = t.g->find(std::string(kGameOverCanvas) + "/ButtonContinue");
  EXPECT_FALSE(button->get<Button>()->isInteractable()) << "one continue per run";
  t.pressContinue();
  t.g.frames(30);
  EXPECT_FALSE(t.overlayUp());
  EXPECT_EQ(t.lives(), 0);
}

}  // namespace
}  // namespace cc
