#pragma once
// Builds a quiz scene: a 1920x1080 canvas with the question panel, four answer
// slots, the timer, the bonus, the players strip, the progress bar, the start,
// game-over, victory and enlarged-picture screens, the tagged sound object, and
// the OrvGameController wired to them. Used by the tests and by the game.
// Main thread only; call it from a scene builder or before the first frame.

#include <functional>
#include <string>
#include <vector>

#include "content/orv_dynamic_xml.h"
#include "engine/color.h"
#include "quiz/orv_game_controller.h"

namespace cc {

// A category offered on the start screen's wheel.
struct QuizCategory {
  std::string name;
  Color color = Color::red();
  QuestionList questions;  // null: an empty list
};

struct QuizSceneOptions {
  QuestionList questions;  // null: an empty list
  int answerSlots = 4;
  int playerSlots = 4;
  bool startScreen = false;  // wait for the start button
  bool timer = true;
  bool livesLabels = false;  // lives as numbers instead of bars
  // Leave out required content (to show what the controller does without it).
  bool withAnswers = true;
  bool withQuestionText = true;
  // When set, the scene gets a question-file fetcher ("QuestionFile") with its
  // error panel ("XmlLoadErrorCanvas", hidden), configured by this function.
  std::function<void(OrvDynamicXML&)> fetcher;
  // Categories on a wheel of the start screen (needs startScreen): the start
  // button plays the wheel's category; the victory screen is armed after
  // `categoriesToVictory` of them, and each category won before that shows its
  // results card, whose "Avanti" brings the wheel back. A quiz of categories
  // is apart from the journey: its points do not go to the journey's total.
  std::vector<QuizCategory> categories;
  int categoriesToVictory = 3;
  bool randomizeCategories = true;
  // Music carried over scene loads (an object tagged "Music"); null: none.
  SoundClip music;
  // A pause button (top right) with its pause panel: resume, sound on/off, restart, menu.
  bool pauseMenu = false;
  // When set, an interstitial of this ad unit is preloaded during the quiz and
  // shown between the end screens' "Menu" and the menu.
  std::string interstitialUnit;
  // Sets the controller's fields once everything is wired (before it starts).
  std::function<void(OrvGameController&)> configure;
};

// Makes the scene's objects; returns the controller (it starts on the next frame).
OrvGameController& buildQuizScene(Engine& engine, const QuizSceneOptions& options = {});

// Paths of the objects a test or the game taps.
inline constexpr const char* kQuizCanvas = "QuizCanvas";
// The end screens; the end-of-quiz gate removes them by these names.
inline constexpr const char* kGameOverCanvas = "CanvasGameOver";
inline constexpr const char* kVictoryCanvas = "CanvasVictory";
std::string answerSlotPath(int index);  // "QuizCanvas/Answers/Answer1" for index 0
inline constexpr const char* kPauseButton = "QuizCanvas/ButtonPause";
inline constexpr const char* kPauseCanvas = "PauseCanvas";
inline constexpr const char* kConfirmExitCanvas = "ConfirmExit";
inline constexpr const char* kStartButton = "StartCanvas/ButtonStart";
// The card after each category of a quiz with categories, and its way back to the wheel.
inline constexpr const char* kResultsCanvas = "CanvasRisultati";
inline constexpr const char* kResultsNext = "CanvasRisultati/ButtonAvanti";

}  // namespace cc
