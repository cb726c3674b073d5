// The countdown with its displays and the time-up, the score label and the
// score that wins, the lives and the continue after a game over.

#include <cmath>

#include "engine/ui/ui.h"
#include "quiz/orv_game_controller.h"
#include "quiz/ui_text.h"

namespace cc {

using namespace quiz;

namespace {
float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
constexpr const char* kProgressState = "TimerAnimatedProgress";
constexpr const char* kTimeUpState = "TimerAnimatedTimeUp";
}  // namespace

void OrvGameController::UpdateTime() {
  if (!timerIcon && !timerAnimated) return;  // no timer displays: no time-up
  const float dt = float(engine().time().delta());
  const Question* q = questionAt(currentQuestion);
  // Elapsed fraction of the running countdown; a question time of 0 counts as over.
  auto remaining = [&]() -> float {
    if (globalTime > 0) return timeLeft / globalTime;
    return q && q->time > 0 ? timeLeft / q->time : 0.0f;
  };

  if (timerIcon) {
    if (auto* bar = timerBar ? timerBar->get<Image>() : nullptr)
      bar->fillAmount = (globalTime > 0 || timerRunning) ? remaining() : lerp(bar->fillAmount, 1, dt * 10);
    if (Text* text = textOn(timerText.get()))
      text->text = (timerRunning || globalTime > 0) ? std::to_string(roundHalfEven(timeLeft)) : std::string();
  }

  if (Node* animated = timerAnimated.get(); animated && !isAnimationPlaying(*animated)) {
    playState(*animated, kProgressState);
    const double length = stateLength(*animated, kProgressState);
    double t = (globalTime > 0 || timerRunning)
                   ? (1.0 - remaining()) * length
                   : stateTime(*animated, kProgressState) +
                         (1.0 - stateTime(*animated, kProgressState)) * std::clamp(double(dt) * 10, 0.0, 1.0);
    sampleState(*animated, kProgressState, t);
  }

  if (timeLeft <= 0 && timerRunning) {
    if (globalTime > 0) {
      startRoutine(GameOver(1.0f));
    } else {
      if (currentPlayerValid()) players[size_t(currentPlayer)].lives -= 1;
      Updatelives();
      ShowResult(false);
    }
    if (timerIcon && hasClipAnimation(*timerIcon)) playDefaultClip(*timerIcon, 1);
    if (Node* animated = timerAnimated.get()) {
      stopAnimation(*animated);
      playState(*animated, kTimeUpState);
    }
    playEffect(soundTimeUp);
  }
}

void OrvGameController::UpdateScore() {
  if (!currentPlayerValid()) return;
  const Player& p = players[size_t(currentPlayer)];
  setText(textOn(p.scoreText.get()), numberText(p.score));
  if (scoreToVictory > 0 && p.score >= scoreToVictory) startRoutine(Victory(0));
}

void OrvGameController::Updatelives() {
  if (!currentPlayerValid()) return;
  const Player& p = players[size_t(currentPlayer)];
  if (p.livesBar && p.lives <= 0) startRoutine(GameOver(1.0f));
}

void OrvGameController::ExtraLife() {
  if (!currentPlayerValid()) return;
  Player& p = players[size_t(currentPlayer)];
  p.lives += 1;
  Updatelives();
  // The end already counted stays counted: the next end adds what comes after it.
  if (isGameOver) continued_ = true;
  isGameOver = false;
  if (Node* screen = gameOverCanvas.get()) {
    // The game-over screen appended " " and the score; take the number off again.
    if (Text* label = textOn(screen->find("ScoreTexts/TextScore"))) trimEnd(label->text, numberText(p.score).size());
    screen->setActive(false);
  }
  startRoutine(AskQuestion());
}

}  // namespace cc
