// The end of a quiz run: the game-over and victory routines with their
// screens and texts, the run's points added to the running total, to the
// online record and to the scene's high score, the category's completed mark,
// the buttons that leave the scene, and the call that preloads the next
// interstitial.

#include <algorithm>

#include "ads/carica_interstiziale.h"
#include "engine/store/save_store.h"
#include "engine/ui/ui.h"
#include "quiz/online_record.h"
#include "quiz/orv_game_controller.h"
#include "quiz/ui_text.h"
#include "world/journey_repair.h"
#include "world/keys.h"

namespace cc {

using namespace quiz;

namespace {

float currentScore(const OrvGameController& c) {
  return c.currentPlayerValid() ? c.players[size_t(c.currentPlayer)].score : 0.0f;
}

// A run can end while the current player's score still counts up on its label
// (the winning score is reached mid-way): the end screen and the stores take
// the points earned, not the figure the count-up had reached.
void finishCountUp(OrvGameController& c) {
  if (!c.currentPlayerValid()) return;
  Player& p = c.players[size_t(c.currentPlayer)];
  if (p.score >= p.scoreCount) return;
  p.score = p.scoreCount;
  c.UpdateScore();
}

// The online record of a signed-in player; the outcome is only logged, so a
// failure is never taken for a stored update.
void updateOnlineRecord(Engine& e, float score, bool firstEnd) {
  Log* log = &e.log();  // completions run on the main thread while the engine lives
  addFinishedRun(
      e.service<CloudService>(), score,
      [log](const CloudResult& r) {
        if (!r.ok()) log->warning("OrvGameController: the online record was not updated: " + r.description);
      },
      firstEnd ? 1 : 0);
}

// The largest magnitude a total or a high score is kept at: the largest float
// that still reads back as a 32-bit integer (2^31 - 128).
constexpr float kLargestKeptScore = 2147483520.0f;

float saturated(Log& log, const std::string& what, float value) {
  if (value >= -kLargestKeptScore && value <= kLargestKeptScore) return value;
  const float kept = value > 0 ? kLargestKeptScore : -kLargestKeptScore;
  log.warning("OrvGameController: " + what + " " + numberText(value) + " is past what the store keeps; kept as " +
              numberText(kept));
  return kept;
}

}  // namespace

// Reads the running total first: when it was never written the store throws,
// the routine stops here and the engine logs the store's error. A damaged total
// is kept aside and starts again from 0, so this run's points still count.
// A run continued after its game over ends again: the totals take only the
// points earned since its last end, and the online record counts one quiz.
void OrvGameController::storeRunScore() {
  Engine& e = engine();
  const float s = currentScore(*this);
  const float added = continued_ ? s - scoreStored_ : s;
  if (!addsToJourneyTotal) {  // the account's record counts every quiz it ended; the journey's total only its own
    if (addsToOnlineRecord) updateOnlineRecord(e, added, !continued_);
    scoreStored_ = s;
    continued_ = false;
    keepHighScore(s);
    return;
  }
  SaveStore& store = e.service<SaveStore>();
  repairJourneyRoot(store, e.log(), keys::punteggioSalvato.root);
  const int32_t saved = store.openForReading(keys::punteggioSalvato.root).readInt(keys::punteggioSalvato.key);

  if (addsToOnlineRecord) updateOnlineRecord(e, added, !continued_);

  SaveRoot total = store.openForWriting(keys::punteggioSalvato.root);
  total.writeFloat(keys::punteggioSalvato.key, saturated(e.log(), "the running total", added + float(saved)));
  store.commit(total);
  scoreStored_ = s;
  continued_ = false;
  keepHighScore(s);
}

void OrvGameController::keepHighScore(float s) {
  if (s <= highScore) return;
  Engine& e = engine();
  highScore = saturated(e.log(), "the high score", s);
  setPrefFloat(e, keys::highScoreKey(e.scenes().activeName()), highScore);
  flushPrefs(e);
}

namespace {

void appendScore(Text* label, float score) {
  if (label) label->text += " " + numberText(score);
}

// The victory screen's ranking: rows in score order, winner icons, the result line.
void showRanking(OrvGameController& c, Node& screen, Node& rows) {
  auto& players = c.players;
  // Stable, so players with equal scores keep their slot order.
  std::stable_sort(players.begin(), players.end(), [](const Player& a, const Player& b) { return a.score > b.score; });
  const int n = std::clamp(c.numberOfPlayers, 0, int(players.size()));
  int winners = n > 0 ? 1 : 0;
  for (int i = 1; i < n; ++i)
    if (players[size_t(i)].score == players[0].score) ++winners;

  for (int i = 0; i < n && size_t(i) < rows.childCount(); ++i) {
    Node& row = rows.child(size_t(i));
    const Player& p = players[size_t(i)];
    if (i >= winners || p.score <= 0)
      if (Node* icon = row.child("WinnerIcon")) icon->setActive(false);
    if (Text* name = textOn(&row)) {
      name->text = p.name;
      name->color = p.color;
    }
    if (row.childCount() > 0) setText(textOn(&row.child(0)), numberText(p.score));
  }
  for (size_t i = size_t(n); i < rows.childCount(); ++i) rows.child(i).setActive(false);

  Text* result = textOn(screen.child("TextResult"));
  if (!result || n == 0) return;
  const std::string points = numberText(players[0].score) + " points!";
  if (winners == 1) {
    result->text = players[0].name + " wins with " + points;
    return;
  }
  std::string text = "It's a draw between ";
  for (int k = winners - 1; k >= 1; --k) text += players[size_t(k)].name + ", ";
  result->text = text + "and " + players[0].name + ", each with " + points;
}

}  // namespace

Routine OrvGameController::GameOver(float delay) {
  if (isGameOver) co_return;  // the run already ended: a second end changes nothing
  isGameOver = true;
  co_await Seconds{delay};
  Node* screen = gameOverCanvas.get();
  if (!screen) co_return;
  screen->setActive(true);
  finishCountUp(*this);
  appendScore(textOn(screen->find("ScoreTexts/TextScore")), currentScore(*this));
  storeRunScore();
  playEffect(soundGameOver);
}

Routine OrvGameController::Victory(float delay) {
  if (isGameOver) co_return;
  if (!questions || questions->empty()) co_return;  // a run without questions never ends
  isGameOver = true;
  if (!currentCategory.empty()) {
    setPrefInt(engine(), keys::completedKey(currentCategory), keys::categoryCompleted);
    currentCategory.clear();
  }
  if (delay > 0)
    co_await Seconds{delay};
  else
    co_await NextFrame{};
  Node* screen = victoryCanvas.get();
  if (!screen) co_return;
  screen->setActive(true);
  finishCountUp(*this);

  Text* score = textOn(screen->find("ScoreTexts/TextScore"));
  if (score && textOn(screen->find("ScoreTexts/TextHighScore"))) {
    storeRunScore();
    appendScore(score, currentScore(*this));
  }
  if (Node* rows = screen->find("ScoreTexts/Players")) showRanking(*this, *screen, *rows);
  if (Text* progress = textOn(screen->find("ScoreTexts/TextProgress")))
    progress->text = std::to_string(correctAnswers) + "/" + std::to_string(questionLimit);
  playEffect(soundVictory);
}

void OrvGameController::Restart() { engine().scenes().load(engine().scenes().activeName()); }

void OrvGameController::MainMenu() { engine().scenes().load(mainMenuLevelName); }

void OrvGameController::RichiamoInterstiziale() {
  // A scene without the preloader (or its component) has no interstitial to prepare.
  if (Node* preloader = engine().find(kPreloaderObject))
    if (auto* loader = preloader->get<CaricaInterstiziale>()) loader->LanciaFunzione();
}

}  // namespace cc
