#pragma once
// What the quiz screen shows beyond what its controller writes: the right
// answer revealed after a miss, the score popping as it counts up, hearts that
// break as lives go, the tick of the last five seconds, "Domanda 3 di 12", the
// "Avanti ▸" button while a follow-up waits, the record and the right answers
// on the end screens, and the victory's confetti. It only watches the
// controller and plays clips and sounds; the quiz runs the same without it.
// Also the category wheel's look: it spins to the category it lands on,
// completed slices stay on the disc, marked, and labels stay upright.
// Main thread only.

#include <string>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/media/media.h"
#include "quiz/orv_game_controller.h"

namespace cc {

class Text;
class OrvCategorySelector;

class QuizLook : public Component {
 public:
  Ref<OrvGameController> controller;
  Ref<Text> progressLabel;        // "Domanda 3 di 12"
  Ref<Node> continueButton;       // shown only while a follow-up waits for the player
  std::vector<Ref<Node>> hearts;  // per player slot: a row of heart texts
  Ref<Node> timerRing;            // turns coral in the last seconds
  Ref<Text> gameOverAnswers;      // "Risposte giuste: 3 su 5"
  Ref<Text> victoryAnswers;
  Ref<Text> timeUpLabel;    // "Tempo scaduto" with the right answer, after a time-up
  Ref<Node> questionText;   // moves over to leave the question's picture its room
  float footRoom = 0;       // the card's foot, kept clear of the text while the time-up line shows
  float continueRoom = 0;   // the card's right, kept clear of the texts while "Avanti" shows
  Ref<Node> confetti;       // pieces that fall on the victory screen
  Ref<Node> victoryScreen;  // the victory screen built with the quiz, before the controller is given it
  SoundClip tick;

  void onFrame() override;
  static void describe(Describe<QuizLook>& d);

 private:
  void revealRightAnswers();
  void followScores();
  void followHearts();
  void followTimer();
  void followEndScreens();
  void showTimeUp(bool closedNow);
  void followContinue();
  void besideThePicture();
  void giveTheTextItsRoom(bool waiting);
  bool wasAsking_ = false;
  bool wasWaiting_ = false;
  bool shifted_ = false;
  float heightGiven_ = -1;
  glm::vec2 textAt_{0.0f}, textSize_{0.0f};  // the question text's own place, while shifted
  std::vector<std::string> scoreTexts_;
  std::vector<int> heartsShown_;
  int lastTick_ = -1;
  bool overShown_ = false, victoryShown_ = false;
};

// The progress label's text for where the run stands ("" before the first question).
std::string progressText(const OrvGameController& c);

// An answer card's chip: the answer's key ("1") until the answer is judged,
// then its mark, ✓ right or ✗ wrong, on the node's Text. The answer clips
// write `judged` (0 not judged, 1 right, 2 wrong) and tint the chip's disc and
// letter themselves.
class AnswerMark : public Component {
 public:
  std::string key;
  float judged = 0;
  float keySize = 44, markSize = 56;  // canvas units

  void onLateFrame() override;
  static void describe(Describe<AnswerMark>& d);

 private:
  int shown_ = -1;
};

class WheelLook : public Component {
 public:
  Ref<OrvCategorySelector> selector;
  Ref<Node> holder;  // "WheelHolder": turned by the spin, over the wheel's own turn
  Ref<Node> wheel;   // "WheelHolder/Wheel": the selector turns it to the category
  float spinTurns = 2;

  void onLateFrame() override;
  static void describe(Describe<WheelLook>& d);

 private:
  float from_ = 0, spun_ = 0, lastAngle_ = 1e9f;
};

}  // namespace cc
