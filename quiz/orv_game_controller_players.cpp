// Players sharing the device: the player count from the start screen's slider,
// the slots' start values and labels, and the turn passing from slot to slot.

#include "engine/ui/ui.h"
#include "quiz/orv_game_controller.h"
#include "quiz/ui_text.h"

namespace cc {

using namespace quiz;

void OrvGameController::SetNumberOfPlayers(float value) {
  numberOfPlayers = roundHalfEven(value);
  questionsPerGroup = numberOfPlayers * defaultQuestionsPerGroup;
  if (Node* start = startCanvas.get())
    setText(textOn(start->find("NumberOfPlayers/HandleSlideArea/Handle/Text")),
            std::to_string(numberOfPlayers) + " PLAYERS");
  UpdatePlayers();
}

void OrvGameController::UpdatePlayers() {
  if (int(players.size()) < numberOfPlayers) numberOfPlayers = int(players.size());

  if (Node* strip = playersObject.get())
    for (size_t i = 0; i < players.size(); ++i) {
      const bool playing = int(i) < numberOfPlayers;
      players[i].score = playing ? 0.0f : -1.0f;
      if (i < strip->childCount()) strip->child(i).setActive(playing);
    }

  if (players.empty()) {
    engine().log().error("You cannot play the game without setting up at least one player in the Player Options list");
    return;
  }

  for (int i = numberOfPlayers - 1; i >= 0; --i) {
    currentPlayer = i;
    UpdateScore();
    Player& p = players[size_t(i)];
    p.lives = lives;
    Updatelives();
    if (Text* name = textOn(p.nameText.get())) {
      name->text = p.name;
      name->color = p.color;
    }
  }
  currentPlayer = 0;  // also when no slot plays

  const Player& first = players.front();
  if (first.livesBar && first.lives > 0)
    if (auto* rect = first.livesBar->get<UIRect>()) livesBarWidth = rect->size().x / first.lives;
}

void OrvGameController::passTurn() {
  ++currentPlayer;
  if (currentPlayer > numberOfPlayers - 1) currentPlayer = 0;
}

}  // namespace cc
