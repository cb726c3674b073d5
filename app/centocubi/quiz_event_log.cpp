#include "app/centocubi/quiz_event_log.h"

#include "engine/ui/ui.h"
#include "quiz/orv_game_controller.h"
#include "quiz/ui_text.h"
#include "scenes/quiz_scene.h"

namespace cc {

namespace {
const Question* openQuestion(const OrvGameController& c) {
  if (!c.askingQuestion || !c.questions || c.currentQuestion < 0 || c.currentQuestion >= int(c.questions->size()))
    return nullptr;
  return (*c.questions)[size_t(c.currentQuestion)].get();
}
}  // namespace

void QuizEventLog::watchSlots(OrvGameController& c) {
  // Our listener runs after the controller's own, so the judgement is known by then.
  for (size_t i = 0; i < c.answerObjects.size(); ++i)
    if (Node* slot = c.answerObjects[i].get())
      if (Button* b = slot->get<Button>()) {
        Ref<QuizEventLog> self(this);
        Ref<OrvGameController> ctrl(&c);
        b->addListener([self, ctrl, i] {
          if (self && ctrl) self->answered(*ctrl, int(i));
        });
      }
  if (!c.answerObjects.empty()) watched_ = Ref<OrvGameController>(&c);
}

QuizEventLog::Judged QuizEventLog::stateOf(const OrvGameController& c) {
  Judged j{c.askingQuestion, c.correctAnswers, c.mistakeCount, c.currentPlayer, 0, c.bonus};
  if (c.currentPlayerValid()) j.lives = c.players[size_t(c.currentPlayer)].lives;
  return j;
}

void QuizEventLog::answered(OrvGameController& c, int slot) {
  const Question* q = c.questions && c.currentQuestion >= 0 && c.currentQuestion < int(c.questions->size())
                          ? (*c.questions)[size_t(c.currentQuestion)].get()
                          : nullptr;
  const Judged now = stateOf(c);
  if (now == seen_) return;  // the quiz took no notice of this tap
  seen_ = now;
  if (!q || slot >= int(q->answers.size())) return;
  bool right = c.correctAnswers > correctBefore_;
  correctBefore_ = c.correctAnswers;
  Log& log = engine().log();
  log.info("Risposta: " + q->answers[size_t(slot)].answer + " - " + (right ? "giusta" : "sbagliata"));
  if (c.currentPlayerValid()) log.info("Punteggio: " + quiz::numberText(c.players[size_t(c.currentPlayer)].scoreCount));
}

void QuizEventLog::onFrame() {
  OrvGameController* c = engine().findComponent<OrvGameController>();
  if (!c) return;
  if (watched_.get() != c) {
    // A new run of the quiz (a restart, a scene loaded again): judged afresh.
    seen_ = {};
    lastQuestion_.clear();
    lastLives_ = -1;  // a new level's lives are logged again
    correctBefore_ = c->correctAnswers;
    ended_ = false;
    endedAt_ = 0;
    watchSlots(*c);
  }
  Log& log = engine().log();
  // The question closed with no judgement since the last look: its time ran out.
  const Judged now = stateOf(*c);
  if (seen_.asking && !now.asking && now.correct == seen_.correct && c->timeLeft <= 0) log.info("Tempo scaduto");
  seen_ = now;
  if (const Question* q = openQuestion(*c); q && q->question != lastQuestion_) {
    lastQuestion_ = q->question;
    correctBefore_ = c->correctAnswers;
    log.info("Domanda: " + q->question);
  }
  const Node* pause = engine().find(kPauseCanvas);
  if (const bool paused = pause && pause->activeInHierarchy(); paused != paused_) {
    paused_ = paused;
    log.info(paused ? "Pausa" : "Si riprende");
  }
  if (c->currentPlayerValid()) {
    int lives = int(c->players[size_t(c->currentPlayer)].lives);
    if (lives != lastLives_) log.info("Vite: " + std::to_string(lives));
    lastLives_ = lives;
  }
  if (c->isGameOver && !ended_) {
    ended_ = true;
    endedAt_ = engine().time().now();
  }
  if (!c->isGameOver && ended_ && endedAt_ < 0) ended_ = false;  // a new run (the next category)
  // The end screens come after the end routine's delay.
  if (ended_ && endedAt_ >= 0 && engine().time().now() - endedAt_ > 1.2) {
    endedAt_ = -1;
    bool won = c->victoryCanvas && c->victoryCanvas->activeInHierarchy();
    bool lost = c->gameOverCanvas && c->gameOverCanvas->activeInHierarchy();
    float score = c->currentPlayerValid() ? c->players[size_t(c->currentPlayer)].scoreCount : 0;
    // Without either screen the run won a category and the wheel comes back.
    const char* how = won ? "vittoria" : lost ? "game over" : "categoria completata";
    log.info(std::string("Fine: ") + how + ", punteggio " + quiz::numberText(score) + ", risposte giuste " +
             std::to_string(c->correctAnswers));
  }
}

}  // namespace cc
