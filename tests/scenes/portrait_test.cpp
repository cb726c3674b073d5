// Screens in a portrait window: they reflow rather than show the landscape
// layout small, they turn with the window while playing and come back as they
// were, and the world's panels never cover each other.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/ui.h"
#include "quiz/orv_game_controller.h"
#include "scenes/menu_scene.h"
#include "scenes/quiz_scene.h"
#include "scenes/ranking_scene.h"
#include "scenes/signin_scene.h"
#include "scenes/world_scene.h"
#include "tests/scenes/screen_gallery.h"

namespace cc {
namespace {

using testing::TestGame;

const gallery::Screen& screenNamed(const std::string& name) {
  const auto& all = gallery::screens();
  auto s = std::find_if(all.begin(), all.end(), [&](auto& x) { return x.name == name; });
  EXPECT_NE(s, all.end()) << name;
  return *s;
}

// A node's rectangle on the screen, in pixels (y up, as the canvas).
Rect onScreen(Engine& e, const std::string& path) {
  Node* n = e.find(path);
  if (!n || !n->get<UIRect>()) {
    ADD_FAILURE() << path << " is missing";
    return {};
  }
  Rect r = n->get<UIRect>()->canvasRect();
  const float s = Canvas::of(*n)->scaleFactor();
  return {r.x * s, r.y * s, r.width * s, r.height * s};
}

bool apart(const Rect& a, const Rect& b) {
  return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
}

TEST(Portrait, TheQuestionScreenTurnsWithTheWindowWhilePlaying) {
  TestGame g;
  gallery::startGame(g, 1280, 720);
  ASSERT_TRUE(screenNamed("domanda").reach(g));
  Engine& e = g.engine();
  auto slots = [&] {
    std::vector<Rect> out;
    for (int i = 0; i < 4; ++i) out.push_back(onScreen(e, answerSlotPath(i)));
    return out;
  };
  const std::vector<Rect> landscape = slots();
  const Rect question = onScreen(e, std::string(kQuizCanvas) + "/QuestionPanel");
  EXPECT_FLOAT_EQ(landscape[0].y, landscape[1].y);  // two by two
  EXPECT_LT(landscape[0].x, landscape[1].x);

  for (int turn = 0; turn < 2; ++turn) {
    SCOPED_TRACE(turn);
    g->service<UIScreen>().size = {720, 1280};  // the phone turned upright
    g.frames(2);
    const std::vector<Rect> upright = slots();
    const Rect panel = onScreen(e, std::string(kQuizCanvas) + "/QuestionPanel");
    EXPECT_GE(panel.width, 0.9f * 720);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(upright[i].x, upright[0].x, 0.5f);  // one column,
      EXPECT_GE(upright[i].width, 0.9f * 720);        // as wide as the screen, within it,
      EXPECT_GE(upright[i].x, 0);
      EXPECT_LE(upright[i].x + upright[i].width, 720);
      EXPECT_GE(upright[i].height, 100);                                         // a card a thumb hits
      EXPECT_LE(upright[i].y + upright[i].height, panel.y);                      // under the question
      if (i > 0) EXPECT_LE(upright[i].y + upright[i].height, upright[i - 1].y);  // in order, downwards
    }

    g->service<UIScreen>().size = {1280, 720};  // and back: everything where it was
    g.frames(2);
    const std::vector<Rect> back = slots();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(back[i], landscape[i]) << i;
    EXPECT_EQ(onScreen(e, std::string(kQuizCanvas) + "/QuestionPanel"), question);
  }

  // Turned upright again, a tap on a card reaches it: the pointer sees the portrait layout.
  g->service<UIScreen>().size = {720, 1280};
  g.frames(2);
  EXPECT_TRUE(tapPath(e, answerSlotPath(3)));
}

// Every text of the players' strip, and the question count, of a game of four on an upright phone.
TEST(Portrait, TheQuestionCountStaysClearOfAStripOfFourPlayers) {
  for (bool livesLabels : {false, true}) {
    SCOPED_TRACE(livesLabels ? "lives as numbers" : "lives as hearts");
    TestGame g;
    g->service<UIScreen>().size = {720, 1280};
    g.loadScene("quiz", [livesLabels](Engine& e) {
      auto q = std::make_shared<Question>();
      q->question = "Quante zampe ha un gatto?";
      q->time = 30;
      q->answers = {{.answer = "Tre"}, {.answer = "Quattro", .isCorrect = true}, {.answer = "Cinque"}};
      QuizSceneOptions o;
      o.questions = makeQuestionList();
      o.questions->push_back(q);
      o.playerSlots = 4;
      o.livesLabels = livesLabels;
      o.configure = [](OrvGameController& c) { c.numberOfPlayers = 4; };
      buildQuizScene(e, o);
    });
    auto* c = g->findComponent<OrvGameController>();
    ASSERT_TRUE(g.until([&] { return c->askingQuestion; }, 600));
    g.seconds(1);  // the strip slid to the player whose turn it is
    const Rect count = onScreen(g.engine(), std::string(kQuizCanvas) + "/Progress");
    EXPECT_LE(count.x + count.width, 720.5f);
    int texts = 0;
    for (Text* t : g->find(std::string(kQuizCanvas) + "/PlayersObject")->getAll<Text>()) {
      if (!t->node().activeInHierarchy()) continue;
      ++texts;
      Rect r = t->get<UIRect>()->canvasRect();
      const float s = Canvas::of(t->node())->scaleFactor();
      EXPECT_TRUE(apart({r.x * s, r.y * s, r.width * s, r.height * s}, count)) << t->node().path();
    }
    EXPECT_GE(texts, 4 * 2);  // names and scores at least
  }
}

TEST(Portrait, MainScreensFillAnUprightPhone) {
  struct Case {
    const char* screen;
    std::string path;
    float widthFrom;  // of the screen's width, at least
  };
  const Case cases[] = {
      {"menu", kMenuPlay, 0.9f},
      {"ruota", "StartCanvas/CategoryWheel/Rim", 0.85f},
      {"fine_partita", std::string(kGameOverCanvas) + "/Panel", 0.9f},
      {"vittoria", std::string(kVictoryCanvas) + "/Panel", 0.9f},
      {"pausa", std::string(kPauseCanvas) + "/Panel", 0.9f},
      {"accesso", std::string(kSignInCanvas) + "/AccediSocial", 0.9f},
      {"classifica", std::string(kRankingCanvas) + "/Elenco", 0.9f},
      {"richiesta_blocco", kPromptPath, 0.9f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    TestGame g;
    gallery::startGame(g, 720, 1280);
    ASSERT_TRUE(screenNamed(c.screen).reach(g));
    Rect r = onScreen(g.engine(), c.path);
    EXPECT_GE(r.width, c.widthFrom * 720);
    EXPECT_LE(r.x + r.width, 720.5f);
    EXPECT_GE(r.x, -0.5f);
  }
}

TEST(Portrait, TheWorldsPanelsNeverCoverEachOther) {
  const glm::ivec2 sizes[] = {{800, 600}, {1280, 720}, {1920, 1080}, {720, 1280}, {1080, 2400}};
  for (glm::ivec2 size : sizes) {
    SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
    TestGame g;
    gallery::startGame(g, size.x, size.y);
    ASSERT_TRUE(screenNamed("richiesta_blocco").reach(g));
    Engine& e = g.engine();
    Node* canvas = e.find(kWorldCanvas);
    Node* welcome = canvas ? canvas->child("Benvenuto") : nullptr;
    ASSERT_NE(welcome, nullptr);
    welcome->setActive(true);  // the welcome, as on a fresh journey
    g.frames(1);
    std::vector<std::pair<std::string, Rect>> panels;
    for (const char* name : {"Contatore", "Tasti", "Benvenuto", "Richiesta"})
      panels.emplace_back(name, onScreen(e, std::string(kWorldCanvas) + "/" + name));
    for (size_t a = 0; a < panels.size(); ++a) {
      const Rect& r = panels[a].second;
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= float(size.x) + 0.5f &&
                  r.y + r.height <= float(size.y) + 0.5f)
          << panels[a].first << " leaves the screen";
      for (size_t b = a + 1; b < panels.size(); ++b)
        EXPECT_TRUE(apart(r, panels[b].second)) << panels[a].first << " covers " << panels[b].first;
    }
  }
}

}  // namespace
}  // namespace cc
