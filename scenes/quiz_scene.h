#pragma once
// Builds a quiz scene: a 1920x1080 canvas with the question panel, four answer
// slots, the timer, the bonus, the players strip, the progress bar, the start,
// game-over, victory and enlarged-picture screens, the tagged sound object, and
// the OrvGameController wired to them. Used by the tests and by the game.
// Main thread only; call it from a scene builder or before the first frame.

#include <functional>

#include "quiz/orv_game_controller.h"

namespace cc {

struct QuizSceneOptions {
  QuestionList questions;                    // null: an empty list
  int answerSlots = 4;
  int playerSlots = 4;
  bool startScreen = false;                  // wait for the start button
  bool timer = true;
  bool livesLabels = false;                  // lives as numbers instead of bars
  // Leave out required content (to show what the controller does without it).
  bool withAnswers = true;
  bool withQuestionText = true;
  // Sets the controller's fields once everything is wired (before it starts).
  std::function<void(OrvGameController&)> configure;
};

// Makes the scene's objects; returns the controller (it starts on the next frame).
OrvGameController& buildQuizScene(Engine& engine, const QuizSceneOptions& options = {});

// Paths of the objects a test or the game taps.
inline constexpr const char* kQuizCanvas = "QuizCanvas";
std::string answerSlotPath(int index);  // "QuizCanvas/Answers/Answer1" for index 0

}  // namespace cc
