// The quiz played from the keyboard: digits answer, Escape opens the pause and
// closes it, and "Menu" asks before it throws the run away, with the
// selection following every panel that opens.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/store/preferences.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_navigation.h"
#include "scenes/quiz_scene.h"

namespace cc {
namespace {

QuestionList oneQuestion() {
  QuestionList list = makeQuestionList();
  auto q = std::make_shared<Question>();
  q->question = "Quanto fa due più due?";
  q->bonus = 100;
  q->time = 30;
  q->answers = {{.answer = "Tre"}, {.answer = "Quattro", .isCorrect = true}, {.answer = "Cinque"}};
  list->push_back(q);
  return list;
}

struct KeyboardQuiz {
  testing::TestGame g;
  OrvGameController* c = nullptr;
  // A negative volume leaves the preference store empty, as on a first start.
  explicit KeyboardQuiz(float storedVolume = -1) {
    if (storedVolume >= 0) g->service<Preferences>().setFloat("SoundVolume", storedVolume);
    g->service<UINavigation>();
    g->scenes().add("CS_StartMenu", [](Engine& e) { e.createNode("MenuMarker"); });
    g.loadScene("quiz", [](Engine& e) {
      QuizSceneOptions o;
      o.questions = oneQuestion();
      o.playerSlots = 1;
      o.pauseMenu = true;
      o.configure = [](OrvGameController& ctl) { ctl.randomizeQuestions = ctl.randomizeAnswers = false; };
      buildQuizScene(e, o);
    });
    c = g->findComponent<OrvGameController>();
  }
  void press(const char* key) {
    g->service<Input>().script().tapKey(key);
    g.frames(2);
  }
  bool active(const std::string& path) {
    Node* n = g->find(path);
    return n && n->activeInHierarchy();
  }
  bool selected(const std::string& path) { return EventSystem::current(g.engine())->selected() == g->find(path); }
};

std::string under(const char* canvas, const char* rest) { return std::string(canvas) + "/" + rest; }

TEST(KeyboardQuiz, EscapePausesAndMenuAsksFirst) {
  KeyboardQuiz q;
  ASSERT_TRUE(q.g.until([&] { return q.c->askingQuestion; }, 600));

  q.press("escape");
  EXPECT_TRUE(q.active(kPauseCanvas));
  EXPECT_TRUE(q.selected(under(kPauseCanvas, "ButtonResume")));
  q.press("escape");  // back to the question
  EXPECT_FALSE(q.active(kPauseCanvas));

  q.press("pad start");
  ASSERT_TRUE(q.active(kPauseCanvas));
  ASSERT_TRUE(tapPath(q.g.engine(), under(kPauseCanvas, "ButtonMenu")));
  q.g.frames(1);
  EXPECT_TRUE(q.active(kConfirmExitCanvas));
  EXPECT_TRUE(q.selected(under(kConfirmExitCanvas, "Panel/Pulsanti/ButtonNo")));
  q.press("escape");  // "No, resto"
  EXPECT_FALSE(q.active(kConfirmExitCanvas));
  EXPECT_TRUE(q.active(kPauseCanvas));
  EXPECT_TRUE(q.selected(under(kPauseCanvas, "ButtonMenu")));
  EXPECT_EQ(q.g->find("MenuMarker"), nullptr) << "asking is not leaving";

  q.press("return");  // "Menu" again
  ASSERT_TRUE(q.active(kConfirmExitCanvas));
  q.press("right");
  EXPECT_TRUE(q.selected(under(kConfirmExitCanvas, "Panel/Pulsanti/ButtonYes")));
  q.press("return");  // "Sì, esci"
  EXPECT_TRUE(q.g.until([&] { return q.g->find("MenuMarker") != nullptr; }, 300));
}

TEST(KeyboardQuiz, DigitsChooseAnswersButNotWhilePaused) {
  KeyboardQuiz q;
  ASSERT_TRUE(q.g.until([&] { return q.c->askingQuestion; }, 600));
  q.g.frames(40);  // the answers slide in before they take presses
  q.press("escape");
  q.press("2");
  EXPECT_TRUE(q.c->askingQuestion) << "a digit under the pause answers nothing";
  q.press("escape");
  q.press("keypad 2");
  EXPECT_FALSE(q.c->askingQuestion);
  q.g.frames(120);
  EXPECT_GT(q.c->players.at(0).scoreCount, 0) << "the second answer, the right one, as the digit says";
  EXPECT_EQ(q.c->players.at(0).lives, 3);
}

TEST(KeyboardQuiz, SoundButtonSaysItsStateAndPressingFlipsIt) {
  struct Case {
    float storedVolume;
    const char* shown;
    const char* afterPress;
  };
  for (const Case& c : {Case{-1, "Suoni: sì", "Suoni: no"}, Case{1, "Suoni: sì", "Suoni: no"},
                        Case{0, "Suoni: no", "Suoni: sì"}, Case{0.4f, "Suoni: no", "Suoni: sì"}}) {
    SCOPED_TRACE(c.storedVolume);
    KeyboardQuiz q(c.storedVolume);
    ASSERT_TRUE(q.g.until([&] { return q.c->askingQuestion; }, 600));
    q.press("escape");
    const std::string path = under(kPauseCanvas, "ButtonSound");
    Text* caption = q.g->find(path + "/Text")->get<Text>();
    EXPECT_EQ(caption->text, c.shown);
    ASSERT_TRUE(tapPath(q.g.engine(), path));
    q.g.frames(1);
    EXPECT_EQ(caption->text, c.afterPress);
    ASSERT_TRUE(tapPath(q.g.engine(), path));
    q.g.frames(1);
    EXPECT_EQ(caption->text, c.shown) << "a second press turns it back";
  }
}

}  // namespace
}  // namespace cc
