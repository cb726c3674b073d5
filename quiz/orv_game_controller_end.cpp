// The end of a quiz run and the buttons that leave the scene.
//
// GameOver and Victory are the short forms for now: they end the run and show
// their screen. Storing the score (running total, high score, online record),
// the victory ranking and the result texts join them with the progress store
// and the cloud service.

#include "engine/ui/ui.h"
#include "quiz/orv_game_controller.h"
#include "quiz/ui_text.h"

namespace cc {

using namespace quiz;

Routine OrvGameController::GameOver(float delay) {
  if (isGameOver) co_return;
  isGameOver = true;
  co_await Seconds{delay};
  Node* screen = gameOverCanvas.get();
  if (!screen) co_return;
  screen->setActive(true);
  if (Text* label = textOn(screen->find("ScoreTexts/TextScore")); label && currentPlayerValid())
    label->text += " " + numberText(players[size_t(currentPlayer)].score);
  // Stub: the save-store total, the high score and the cloud update come here.
  playEffect(soundGameOver);
}

Routine OrvGameController::Victory(float delay) {
  if (isGameOver) co_return;
  if (!questions || questions->empty()) co_return;
  isGameOver = true;
  if (!currentCategory.empty()) {
    setPrefInt(engine(), currentCategory + "Completed", 1);
    currentCategory.clear();
  }
  if (delay > 0)
    co_await Seconds{delay};
  else
    co_await NextFrame{};
  Node* screen = victoryCanvas.get();
  if (!screen) co_return;
  screen->setActive(true);
  // Stub: the stores, the players' ranking and the result texts come here.
  if (Text* progress = textOn(screen->find("ScoreTexts/TextProgress")))
    progress->text = std::to_string(correctAnswers) + "/" + std::to_string(questionLimit);
  playEffect(soundVictory);
}

void OrvGameController::Restart() { engine().scenes().load(engine().scenes().activeName()); }

void OrvGameController::MainMenu() { engine().scenes().load(mainMenuLevelName); }

void OrvGameController::RichiamoInterstiziale() {
  // The interstitial preloader's component answers this by name; a scene without one does nothing.
  if (Node* preloader = engine().find("PreLoadInterstiziale")) preloader->send("LanciaFunzione");
}

}  // namespace cc
