#include "app/centocubi/headless_player.h"

#include <cmath>

#include "engine/ui/ui.h"
#include "quiz/orv_game_controller.h"
#include "scenes/menu_scene.h"
#include "scenes/quiz_scene.h"
#include "scenes/signin_scene.h"

namespace cc {

OrvGameController* HeadlessPlayer::controller() const { return engine().findComponent<OrvGameController>(); }

void HeadlessPlayer::onStart() { startRoutine(play()); }

bool HeadlessPlayer::visible(const std::string& path) const {
  Node* n = engine().find(path);
  return n && n->activeInHierarchy();
}

Routine HeadlessPlayer::play() {
  Engine& e = engine();
  const std::string menuPlay = kMenuFreeQuiz;
  const std::string guest = std::string(kSignInCanvas) + "/GiocaSenzaAccedere";
  // The sign-in scene plays without an account; the menu's "Quiz libero" leads to the quiz.
  while (!controller()) {
    if (visible(guest)) {
      co_await Seconds{thinkSeconds};
      e.log().info("Accesso: Gioca senza accedere");
      tapPath(e, guest);
      co_await Seconds{1};
    }
    if (visible(menuPlay)) {
      co_await Seconds{thinkSeconds};
      e.log().info("Menu: Quiz libero");
      tapPath(e, menuPlay);
      co_await Seconds{1};
    }
    co_await NextFrame{};
  }
  co_await startRoutine(answerQuiz());
  // Back to the menu through the end screen's "Menu": an interstitial may come first.
  co_await Seconds{quitAfterEnd};
  for (const char* screen : {kGameOverCanvas, kVictoryCanvas})
    if (visible(std::string(screen) + "/ButtonMenu")) {
      e.log().info("Menu");
      tapPath(e, std::string(screen) + "/ButtonMenu");
    }
  for (double waited = 0; waited < 30 && !visible(menuPlay); waited += 0.5) {
    if (Node* close = e.find("AdOverlay/Chiudi"); close && close->activeInHierarchy())
      if (auto* b = close->get<Button>(); b && b->isInteractable()) {
        e.log().info("Pubblicità chiusa");
        tapPath(e, "AdOverlay/Chiudi");
      }
    co_await Seconds{0.5};
  }
  if (visible(menuPlay)) e.log().info("Di nuovo nel menu");
  co_await Seconds{0.5};
  e.quit();
}

Routine HeadlessPlayer::answerQuiz() {
  Engine& e = engine();
  for (;;) {
    OrvGameController* c = controller();
    if (!c) co_return;
    // A category won before the victory screen is armed brings the start screen back.
    bool endShown = (c->gameOverCanvas && c->gameOverCanvas->activeInHierarchy()) ||
                    (c->victoryCanvas && c->victoryCanvas->activeInHierarchy());
    if (c->isGameOver && (endShown || !c->startCanvas)) co_return;
    if (visible(kResultsNext)) {  // a category's results: on to the wheel
      co_await Seconds{thinkSeconds};
      if (visible(kResultsNext)) {
        e.log().info("Avanti");
        tapPath(e, kResultsNext);
      }
      co_await NextFrame{};
      continue;
    }
    if (c->startCanvas && c->startCanvas->activeInHierarchy()) {
      co_await Seconds{thinkSeconds};
      if (Node* start = e.find(kStartButton); start && start->activeInHierarchy()) {
        e.log().info("Gioca");
        tapPath(e, kStartButton);
      }
      co_await NextFrame{};
      continue;
    }
    bool open =
        c->askingQuestion && c->currentQuestion >= 0 && c->questions && c->currentQuestion < int(c->questions->size());
    if (open) {
      const Question& q = *(*c->questions)[size_t(c->currentQuestion)];
      if (timeOuts > 0 && answersBeforeTimeOuts <= 0) {  // leaves this one to the countdown
        co_await Until([this] {
          const OrvGameController* now = controller();
          return !now || !now->askingQuestion;
        });
        --timeOuts;
        continue;
      }
      co_await Seconds{thinkSeconds};
      c = controller();
      if (!c || !c->askingQuestion) continue;
      // A right answer most of the time, else a wrong one, among the slots still open.
      std::vector<int> right, wrong;
      for (size_t i = 0; i < q.answers.size() && i < c->answerObjects.size(); ++i) {
        Node* slot = c->answerObjects[i].get();
        Button* b = slot ? slot->get<Button>() : nullptr;
        if (b && b->isInteractable() && slot->activeInHierarchy())
          (q.answers[i].isCorrect ? right : wrong).push_back(int(i));
      }
      bool wantRight = !answerWrong && (e.random().unit() < rightAnswerChance || wrong.empty());
      auto& pool = wantRight && !right.empty() ? right : wrong;
      if (pool.empty()) continue;  // nothing left to tap: the countdown ends it
      int pick = pool[size_t(e.random().intBetween(0, int(pool.size()) - 1))];
      tapPath(e, answerSlotPath(pick));
      --answersBeforeTimeOuts;
      co_await Seconds{0.2};
      continue;
    } else if (!c->askingQuestion && !c->isGameOver) {
      // A follow-up waits for a tap on the question panel.
      std::string panel = std::string(kQuizCanvas) + "/QuestionPanel";
      Node* n = e.find(panel);
      Button* b = n ? n->get<Button>() : nullptr;
      if (b && b->isInteractable() && b->listenerCount() > 0) {
        co_await Seconds{thinkSeconds};
        c = controller();
        if (c && !c->askingQuestion) tapPath(e, panel);
      }
    }
    co_await NextFrame{};
  }
}

}  // namespace cc
