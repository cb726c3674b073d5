#pragma once
// The pieces the quiz scene is built from, in the order buildQuizScene puts
// them together: each adds one part of the screen (the bonus, the players, the
// question, the answers, the end screens ...) and wires it to the controller.
// For buildQuizScene and tests that look at one part; main thread only.

#include "engine/engine.h"
#include "scenes/quiz_scene.h"

namespace cc {

class QuizLook;

namespace quiz_parts {

// Sizes of the top bar, the question and the answers at the player's text size
// (1080 units high; `k` is the text scale).
struct QuizLayout {
  float top = 0;
  float k = 0;
  float bonusH = 0;
  float bonusCaptionW = 0;
  float bonusValueW = 0;
  float bonusW = 0;
  float stripY = 0;
  float nameH = 0;
  float scoreH = 0;
  float heartsH = 0;
  bool heartsBeside = false;
  float slotH = 0;
  float heartsW = 0;
  float nameW = 0;
  float questionTop = 0;
  float cellH = 0;
  float answersBottom = 0;
  float answersH = 0;
  float questionH = 0;
  float nextW = 0;
  float nextH = 0;
  float footH = 0;
};
QuizLayout quizLayout(Engine& e);

// What every part works on.
struct QuizParts {
  Engine& e;
  const QuizSceneOptions& o;
  OrvGameController& controller;
  QuizLook& look;
  Node& controllerNode;
  Node& canvas;  // the quiz's own canvas
  QuizLayout layout;
  bool motion;  // false when the player asked for reduced motion
};

// Behind everything on the quiz: a tap on empty space closes a follow-up.
void addTapCatcher(QuizParts& q);
// The bonus, top centre; the players strip slides under it.
void addBonusDisplay(QuizParts& q);
// A slot per player under the bonus: the name, the score, the hearts.
void addPlayersStrip(QuizParts& q);
// "Domanda 3 di 12" top right beside the pause button, and the question's card: a
// button of its own from the start, whose states do not tint it, with its picture, sound and "Avanti".
void addQuestionPanel(QuizParts& q);
// The answer cards, two by two (one above the other in a portrait window).
void addAnswerCards(QuizParts& q);
// The timer, top left: a ring that empties and the seconds left.
void addTimer(QuizParts& q);
// The progress bar, bottom: a template tab copied once per question (green right, vermillion wrong).
void addProgressTabs(QuizParts& q);
// The game-over card over the quiz, on a dark veil, alike the victory card.
Node& addGameOverScreen(QuizParts& q);
// The victory card, with a row per player.
Node& addVictoryScreen(QuizParts& q);
// The question's picture made large, and its close button.
void addLargerImage(QuizParts& q);
// The start screen: the number of players, "Gioca", and the category wheel when there are categories.
void addStartScreen(QuizParts& q);
// The question file fetched from an address, with its error panel.
void addQuestionFetcher(QuizParts& q);
// The slider shows the configured count first, and only then reports changes:
// the controller reads its group size at its set-up, not before.
void connectPlayerCount(QuizParts& q);

}  // namespace quiz_parts
}  // namespace cc
