// Asking and answering: the ask routine picks the next question by bonus group,
// shows it with its answers and opens it; taps on answer slots are judged; the
// result closes the question and shows its follow-up; the reset routine clears
// the screen, passes the turn and asks the next one.

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/ui.h"
#include "quiz/orv_game_controller.h"
#include "quiz/ui_text.h"
#include "world/keys.h"

namespace cc {

using namespace quiz;

namespace {
const char* const kWaitingText = " Un attimo di pazienza\n ........ ";

Button* buttonOf(Node* n) { return n ? n->get<Button>() : nullptr; }
}  // namespace

void OrvGameController::endWithoutQuestions() {
  // An empty list would leave the screen waiting forever: end the run, storing nothing.
  engine().log().error("OrvGameController: the question list is empty, the quiz run ends without a question");
  isGameOver = true;
  askingQuestion = false;
  timerRunning = false;
  if (Node* screen = gameOverCanvas.get()) screen->setActive(true);
}

Routine OrvGameController::AskQuestion() {
  Engine& e = engine();
  for (;;) {  // each pass is a fresh ask routine (a passed-over question starts one)
    if (isGameOver) co_return;
    if (!questions || questions->empty()) {
      endWithoutQuestions();
      co_return;
    }
    const int n = int(questions->size());
    bool questionIsUsed = false;
    askingQuestion = true;
    questionShown_ = false;
    auto asked = [&](int i) { return dontRepeatQuestions && i >= 0 && i < n && markedAsked(i); };

    if (questionCount >= questionsPerGroup) {
      // Move on to the first question of the next bonus group.
      const Question* from = questionAt(currentQuestion);
      const float groupBonus = from ? from->bonus : -std::numeric_limits<float>::infinity();
      for (;;) {
        if (const Question* q = questionAt(currentQuestion); q && q->bonus > groupBonus) break;
        ++currentQuestion;
        if (currentQuestion >= n) break;
        if (asked(currentQuestion)) questionIsUsed = true;
      }
      if (animationQuestion && questionObject) {
        playClip(*questionObject, animationQuestion);
        co_await Seconds{defaultClipLength(*questionObject) / 2};
      }
      questionCount = 0;
    } else {
      currentQuestion = comeRoundInStep(currentQuestion + 1);
      if (dontRepeatQuestions && currentQuestion >= n) {
        for (auto& q : *questions) deletePref(e, keys::askedKey(q->question));
        shownThisPass_.clear();
        textsShownThisPass_.clear();
        setText(textOn(questionText()), kWaitingText);
        co_await Seconds{2.0};
        currentQuestion = 0;
      }
      if (asked(currentQuestion)) questionIsUsed = true;
      if (animationQuestion && !questionIsUsed && questionObject) {
        playClip(*questionObject, animationQuestion);
        co_await Seconds{defaultClipLength(*questionObject) / 2};
      }
    }
    if (isGameOver) co_return;  // the run may have ended during a wait
    if (questionIsUsed) continue;

    // The list may have been replaced during a wait; judge against the list as it is now.
    if (Question* q = questionAt(currentQuestion))
      showQuestion(*q);
    else
      startRoutine(Victory(0));

    if (isGameOver || questionLimit < 1) co_return;
    ++questionLimitCount;
    setText(textOn(progressTextObject.get()), std::to_string(questionLimitCount) + "/" + std::to_string(questionLimit));
    if (questionLimitCount > questionLimit) startRoutine(Victory(0));
    co_return;
  }
}

// A step is finished by its right answers: when the next position leaves the
// step (the next bonus, or the end of the list) before they are all in, the
// step comes round to its first question not yet answered right. Only where
// questions may repeat: with asked marks the wrap-around of the list decides.
int OrvGameController::comeRoundInStep(int index) const {
  if (!inStep_ || !sortQuestions || dontRepeatQuestions || questionCount >= questionsPerGroup) return index;
  const int n = int(questions->size());
  auto open = [&](int i) {
    const QuestionRef& q = (*questions)[size_t(i)];
    return q && q->bonus == stepBonus_ && !answeredRight_.count(q);
  };
  for (int i = std::max(0, index); i < n; ++i) {
    const Question* q = questionAt(i);
    if (!q || q->bonus != stepBonus_) break;
    if (open(i)) return i;
  }
  for (int i = 0; i < n; ++i)
    if (open(i)) return i;
  return index;
}

OrvGameController::Climb OrvGameController::climb() const {
  Climb c;
  if (!sortQuestions || !questions || questions->empty() || questionsPerGroup >= int(questions->size())) return c;
  float last = 0;
  for (size_t i = 0; i < questions->size(); ++i) {
    const Question* q = (*questions)[i].get();
    if (!q) continue;
    if (c.steps == 0 || q->bonus != last) ++c.steps;
    last = q->bonus;
    if (inStep_ && q->bonus == stepBonus_ && c.step == 0) c.step = c.steps;
  }
  c.right = inStep_ ? questionCount : 0;
  c.rightPerStep = questionsPerGroup;
  return c;
}

// A mark this pass set for another record with the same text does not count:
// each record is asked once per pass.
bool OrvGameController::markedAsked(int index) const {
  const Question* q = questionAt(index);
  if (!q) return false;
  if (shownThisPass_.count((*questions)[size_t(index)])) return true;
  if (textsShownThisPass_.count(q->question)) return false;
  return hasPref(engine(), keys::askedKey(q->question));
}

void OrvGameController::showQuestion(Question& q) {
  Engine& e = engine();
  Node* panel = questionObject.get();
  setText(textOn(questionText()), q.question);
  setPrefInt(e, keys::askedKey(q.question), keys::questionAsked);
  if (questionAt(currentQuestion) == &q) shownThisPass_.insert((*questions)[size_t(currentQuestion)]);
  textsShownThisPass_.insert(q.question);

  if (globalTime <= 0) timeLeft = q.time;
  timerRunning = true;

  if (Node* play = panel ? panel->child("ButtonPlaySound") : nullptr) {
    if (!q.soundURL.empty()) {
      startRoutine(LoadSoundFromURL(q.soundURL, (*questions)[size_t(currentQuestion)], nullptr, -1, false));
    } else {
      play->setActive(bool(q.sound));
      if (q.sound && (questionLimitCount < questionLimit || questionLimit == 0)) PlayQuestionSound();
    }
  }

  if (q.image || !q.imageURL.empty()) {
    if (videoObject) videoObject->setActive(false);
    if (Node* img = imageObject.get()) {
      if (!q.imageURL.empty()) {
        startRoutine(LoadImageFromURL(q.imageURL, imageObject, true));
      } else {
        img->setActive(true);
        if (auto* image = img->get<Image>()) image->picture = q.image;
        Button* b = buttonOf(panel);
        if (!b && panel) b = &panel->add<Button>();
        if (b) {
          Ref<OrvGameController> self(this);
          b->addListener([self] {
            if (auto* c = self.get()) c->ShowLargerImage(c->largerImageCanvas);
          });
          b->interactable = true;
        }
      }
      if (imageCloseupZoom > 0)
        if (auto* rect = img->get<UIRect>()) {
          rect->setOffsetMin({-imageCloseupZoom, -imageCloseupZoom});
          rect->setOffsetMax({imageCloseupZoom, imageCloseupZoom});
        }
    }
  } else {
    if (imageObject) imageObject->setActive(false);
    if (Button* b = buttonOf(panel)) b->interactable = false;
    if (videoObject) videoObject->setActive(false);
  }

  for (auto& slot : answerObjects) {
    if (!slot) continue;
    setText(childText(slot.get()), "");
    if (Node* img = slot->child("Image")) {
      if (auto* image = img->get<Image>()) image->picture = nullptr;
      img->setActive(false);
    }
    if (Node* video = slot->child("Video")) video->setActive(false);
  }

  if (randomizeAnswers) ShuffleAnswers(q.answers);

  // Answers beyond the slots cannot be shown; the file reader warns about such files.
  for (size_t i = 0; i < q.answers.size() && i < answerObjects.size(); ++i) {
    Node* slot = answerObjects[i].get();
    if (!slot) continue;
    Answer& a = q.answers[i];
    if (!slot->activeSelf()) slot->setActive(true);
    if (animationShow) playClip(*slot, animationShow);
    if (Button* b = buttonOf(slot)) b->interactable = true;
    select(slot);
    setText(childText(slot), a.answer);
    if (Node* play = slot->child("ButtonPlaySound")) {
      if (!a.soundURL.empty())
        startRoutine(LoadSoundFromURL(a.soundURL, nullptr, slot, int(i), false));
      else
        play->setActive(bool(a.sound));
    }
    if (Node* img = slot->child("Image"); img && (a.image || !a.imageURL.empty())) {
      if (!a.imageURL.empty()) {
        startRoutine(LoadImageFromURL(a.imageURL, img, false));
      } else {
        img->setActive(true);
        if (auto* image = img->get<Image>()) image->picture = a.image;
      }
    }
  }

  if (q.bonus < bonus) questionCount = 0;
  inStep_ = true;
  stepBonus_ = q.bonus;
  ++questionsShown;
  bonus = q.bonus;
  if (bonusObject && hasClipAnimation(*bonusObject)) {
    playDefaultClip(*bonusObject, -1);
    setBonusLabel();
  }

  select(keyboardControls && !answerObjects.empty() ? answerObjects.front().get() : nullptr);
  playEffect(soundQuestion);
  questionShown_ = true;
}

void OrvGameController::ChooseAnswer(Ref<Node> slot) {
  Engine& e = engine();
  if (!askingQuestion || !questionShown_ || !slot) return;
  // One judgement per frame: a second tap in the same frame is the same press arriving twice.
  const uint64_t frame = e.time().frameCount();
  if (judgedFrame_ == frame) return;

  int i = -1;
  for (size_t k = 0; k < answerObjects.size(); ++k)
    if (answerObjects[k] == slot) i = int(k);
  Question* q = questionAt(currentQuestion);
  if (!q || i < 0 || i >= int(q->answers.size()) || !currentPlayerValid()) return;
  judgedFrame_ = frame;
  Player& player = players[size_t(currentPlayer)];

  if (q->answers[size_t(i)].isCorrect) {
    ++questionCount;
    ++correctAnswers;
    answeredRight_.insert((*questions)[size_t(currentQuestion)]);
    if (animationCorrect) playClip(*slot, animationCorrect);
    if (Node* tab = progressTabFor(questionLimitCount))
      if (auto* g = tab->get<Graphic>()) g->color = Color::green();
    if (bonusObject && hasClipAnimation(*bonusObject)) playDefaultClip(*bonusObject, 1);
    player.scoreCount += bonus;
    if (globalTime > 0) {
      timeLeft += timeBonus;
      if (timeLeft > globalTime) globalTime = timeLeft;
    }
    playEffect(soundCorrect);
    ShowResult(false);
    return;
  }

  if (animationWrong) playClip(*slot, animationWrong);
  if (Button* b = buttonOf(slot.get())) b->interactable = false;
  if (eventSystem && !eventSystem->firstSelected) {
    for (auto& other : answerObjects)
      if (Button* b = buttonOf(other.get()); b && b->isInteractable()) {
        if (!isHandheld(e) && keyboardControls) select(other.get());
        break;
      }
  }
  if (Node* tab = progressTabFor(questionLimitCount))
    if (auto* g = tab->get<Graphic>()) g->color = Color::red();
  bonus *= bonusLoss;
  timeLeft -= timeLoss;
  if (bonusObject) setBonusLabel();

  ++mistakeCount;
  if (mistakeCount >= maximumMistakes) {
    bonus = 0;
    if (bonusObject) setBonusLabel();
    player.lives -= 1;
    Updatelives();
    ShowResult(false);
  } else if (playInTurns) {
    passTurn();
  }
  playEffect(soundWrong);
}

bool OrvGameController::hasFollowup(const Question& q) const {
  return !q.followup.empty() || q.followupImage || !q.followupImageURL.empty() || q.followupSound ||
         !q.followupSoundURL.empty();
}

void OrvGameController::ShowResult(bool) {
  askingQuestion = false;
  questionShown_ = false;
  timerRunning = false;
  mistakeCount = 0;

  Node* panel = questionObject.get();
  if (largerImageCanvas) largerImageCanvas->setActive(false);
  if (Button* b = buttonOf(panel)) b->interactable = false;
  if (imageCloseupZoom > 0 && imageObject) startRoutine(RevealImage(1.0f));

  Question* q = questionAt(currentQuestion);
  if (q) {
    for (size_t i = 0; i < answerObjects.size() && i < q->answers.size(); ++i) {
      Node* slot = answerObjects[i].get();
      if (!slot) continue;
      if (q->answers[i].isCorrect && showCorrectAnswer)
        select(slot);
      else if (Button* b = buttonOf(slot))
        b->interactable = false;
    }
  }
  if (!q || !hasFollowup(*q)) {
    startRoutine(ResetQuestion(0.5f));
    return;
  }

  if (!q->followup.empty()) setText(textOn(questionText()), q->followup);

  if (q->followupImage || !q->followupImageURL.empty()) {
    if (!q->followupImageURL.empty()) {
      startRoutine(LoadImageFromURL(q->followupImageURL, imageObject, false));
    } else if (Node* img = imageObject.get()) {
      img->setActive(true);
      if (auto* image = img->get<Image>()) image->picture = q->followupImage;
    }
  } else if (!q->image && imageObject) {
    imageObject->setActive(false);
  }

  if (Node* play = panel ? panel->child("ButtonPlaySound") : nullptr) {
    if (!q->followupSoundURL.empty()) {
      startRoutine(LoadSoundFromURL(q->followupSoundURL, (*questions)[size_t(currentQuestion)], nullptr, -1, true));
    } else {
      play->setActive(bool(q->followupSound));
      if (q->followupSound) PlayQuestionSound();
    }
  }

  if (!panel) return;
  Button* b = buttonOf(panel);
  if (!b) b = &panel->add<Button>();
  b->interactable = true;
  b->removeAllListeners();
  Ref<OrvGameController> self(this);
  b->addListener([self] {
    if (auto* c = self.get()) c->SkipQuestion();
  });
  select(panel);
}

void OrvGameController::SkipQuestion() {
  if (Button* b = buttonOf(questionObject.get())) b->removeAllListeners();
  startRoutine(ResetQuestion(0.5f));
}

Routine OrvGameController::ResetQuestion(float delay) {
  // One reset per closed question: a second continue tap must not ask two questions.
  if (resetting_) co_return;
  resetting_ = true;
  const QuestionRef held = questionAt(currentQuestion) ? (*questions)[size_t(currentQuestion)] : nullptr;
  const size_t slots = held ? std::min(answerObjects.size(), held->answers.size()) : 0;

  for (size_t i = 0; i < slots; ++i)
    if ((!held->answers[i].isCorrect || !showCorrectAnswer) && animationHide && answerObjects[i])
      queueClip(*answerObjects[i], animationHide);

  if (showCorrectAnswer)
    for (size_t i = 0; i < slots; ++i) {
      if (!held->answers[i].isCorrect) continue;
      select(answerObjects[i].get());
      co_await Seconds{0.5};
      if (animationHide && answerObjects[i]) playClip(*answerObjects[i], animationHide);
    }

  co_await Seconds{delay};

  if (Node* source = soundSource.get()) {
    if (!isGameOver) stopAudio(*source);
    soundPlayTime = 0;
  }
  if (numberOfPlayers > 0 && playInTurns) passTurn();
  if (Node* img = imageObject.get()) {
    if (auto* image = img->get<Image>()) image->picture = nullptr;
    img->setActive(false);
  }
  select(nullptr);
  resetting_ = false;
  startRoutine(AskQuestion());
}

}  // namespace cc
