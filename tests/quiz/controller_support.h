#pragma once
// A quiz scene on the headless harness, questions made in a line, and taps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"
#include "quiz/orv_game_controller.h"
#include "quiz/ui_text.h"
#include "scenes/quiz_scene.h"

namespace cc::testing {

struct Q {
  using Answers = std::vector<std::pair<std::string, bool>>;
  Q(std::string t, float b = 10, float s = 30, Answers a = {{"Right", true}, {"Wrong", false}}, std::string f = {})
      : text(std::move(t)), bonus(b), time(s), answers(std::move(a)), followup(std::move(f)) {}
  std::string text;
  float bonus;
  float time;
  Answers answers;
  std::string followup;
};

inline QuestionList questionList(const std::vector<Q>& qs) {
  auto list = makeQuestionList();
  for (auto& q : qs) {
    auto r = std::make_shared<Question>();
    r->question = q.text;
    r->bonus = q.bonus;
    r->time = q.time;
    r->followup = q.followup;
    for (auto& [text, right] : q.answers) r->answers.push_back(Answer{text, {}, {}, {}, {}, right});
    list->push_back(r);
  }
  return list;
}

// A game whose quiz plays in a fixed order: no shuffles, one player unless said.
class QuizGame {
 public:
  explicit QuizGame(QuizSceneOptions options, std::function<void(OrvGameController&)> configure = {},
                    TestGameOptions gameOptions = {})
      : game(std::move(gameOptions)) {
    auto user = options.configure;
    options.configure = [configure, user](OrvGameController& c) {
      c.randomizeQuestions = false;
      c.randomizeAnswers = false;
      c.numberOfPlayers = 1;
      if (user) user(c);
      if (configure) configure(c);
    };
    game.loadScene("Quiz", [this, options](Engine& e) { controller = &buildQuizScene(e, options); });
  }
  explicit QuizGame(std::vector<Q> qs, std::function<void(OrvGameController&)> configure = {},
                    TestGameOptions gameOptions = {})
      : QuizGame(withQuestions(std::move(qs)), std::move(configure), std::move(gameOptions)) {}

  Engine& engine() { return game.engine(); }
  OrvGameController& c() { return *controller; }
  // A node by a path whose first name is anywhere in the scene, active or not.
  Node* node(std::string_view path) {
    auto slash = path.find('/');
    Node* first = engine().find(path.substr(0, slash));
    return first && slash != std::string_view::npos ? first->find(path.substr(slash + 1)) : first;
  }
  std::string text(std::string_view path) {
    Text* t = quiz::textOn(node(path));
    return t ? t->text : "<none>";
  }
  std::string panelText() { return text("QuestionPanel/Text"); }
  std::string slotText(int i) { return text("Answers/Answer" + std::to_string(i + 1) + "/Text"); }
  // A tap at the centre of the object, through the event system's hit testing:
  // it fails when something covers the object or it is off screen.
  void tap(std::string_view path) {
    Node* n = node(path);
    ASSERT_NE(n, nullptr) << path;
    ASSERT_TRUE(n->activeInHierarchy()) << path;
    ASSERT_TRUE(tapPath(engine(), n->path())) << path << ": the tap hit something else";
  }
  void tapAnswer(int i) { tap("Answers/Answer" + std::to_string(i + 1)); }
  void tapPanel() { tap("QuestionPanel"); }
  // Steps frames until a question is open (false when none opens in 10 s).
  bool untilAsking() {
    return game.until(
        [&] { return controller->askingQuestion && panelText() != "" && !panelText().starts_with(" Un"); }, 600);
  }
  Player& player(int i = 0) { return controller->players.at(size_t(i)); }

  TestGame game;
  OrvGameController* controller = nullptr;

 private:
  static QuizSceneOptions withQuestions(std::vector<Q> qs) {
    QuizSceneOptions o;
    o.questions = questionList(qs);
    return o;
  }
};

}  // namespace cc::testing
