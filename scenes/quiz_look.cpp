#include "scenes/quiz_look.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "content/orv_category_selector.h"
#include "engine/animation/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "quiz/category.h"
#include "quiz/ui_text.h"
#include "scenes/question_picture.h"
#include "scenes/style.h"

namespace cc {

namespace {

void play(Node* n, const char* clip) {
  if (auto* a = n ? n->get<Animation>() : nullptr)
    if (a->hasClip(clip)) a->play(clip);
}

bool shown(const Ref<Node>& n) { return n && n->activeInHierarchy(); }

}  // namespace

void QuizLook::onFrame() {
  OrvGameController* c = controller.get();
  if (!c) return;
  const bool closedNow = wasAsking_ && !c->askingQuestion;
  if (closedNow) revealRightAnswers();
  showTimeUp(closedNow);
  wasAsking_ = c->askingQuestion;

  if (Text* t = progressLabel.get()) {
    const std::string text = progressText(*c);
    if (t->text != text) t->text = text;
  }
  followContinue();
  besideThePicture();
  // The controller paints the progress tabs pure green or red: the style's pair reads better.
  if (c->progressObject)
    for (size_t i = 0; i < c->progressObject->childCount(); ++i)
      if (auto* img = c->progressObject->child(i).get<Image>()) {
        if (img->color == Color{0, 1, 0, 1}) img->color = style::kRight;
        if (img->color == Color{1, 0, 0, 1}) img->color = style::kWrong;
      }
  followScores();
  followHearts();
  followTimer();
  followEndScreens();
}

// What the level will really ask: a run that climbs bonus steps shows the step
// and its right answers ("Gradino 2 di 4 · ✓ 1/3"), since a miss asks
// one question more; a run that plays its list or its limit through counts its
// questions ("Domanda 3 di 12").
std::string progressText(const OrvGameController& c) {
  if (c.questionsShown == 0) return "";
  const OrvGameController::Climb climb = c.climb();
  if (c.questionLimit == 0 && climb.steps > 0 && climb.step > 0)
    return "Gradino " + std::to_string(climb.step) + " di " + std::to_string(climb.steps) + " · ✓ " +
           std::to_string(std::min(climb.right, climb.rightPerStep)) + "/" + std::to_string(climb.rightPerStep);
  const int total = c.questionLimit > 0 ? c.questionLimit : int(c.questions ? c.questions->size() : 0);
  return "Domanda " + std::to_string(std::min(c.questionsShown, total)) + " di " + std::to_string(total);
}

// While a follow-up waits, "Avanti" shows and holds the selection, whether
// the question closed by an answer or by the countdown, so Enter goes on.
void QuizLook::followContinue() {
  OrvGameController& c = *controller;
  Node* next = continueButton.get();
  if (!next) return;
  Button* panel = c.questionObject ? c.questionObject->get<Button>() : nullptr;
  const bool waiting = !c.askingQuestion && !c.isGameOver && panel && panel->enabled() && panel->listenerCount() > 0;
  if (next->activeSelf() != waiting) next->setActive(waiting);
  giveTheTextItsRoom(waiting);
  if (waiting && !wasWaiting_)
    if (EventSystem* es = EventSystem::current(engine())) es->setSelected(next);
  wasWaiting_ = waiting;
}

// While a follow-up waits, "Avanti" takes the card's right in a wide window:
// the texts keep left of it, and the follow-up has the card's height unless
// the time-up line holds the foot. A tall window's card has height to spare:
// there "Avanti" keeps the foot and the texts their width.
void QuizLook::giveTheTextItsRoom(bool waiting) {
  OrvGameController& c = *controller;
  UIRect* text = questionText ? questionText->get<UIRect>() : nullptr;
  const UIRect* card = c.questionObject ? c.questionObject->get<UIRect>() : nullptr;
  if (!text || !card || card->size().y <= 0) return;
  const glm::ivec2 screen = engine().service<UIScreen>().size;
  const bool beside = screen.x > screen.y;
  if (auto* room = c.questionObject->get<QuestionPictureRoom>())
    room->clearRight = waiting && beside ? continueRoom : 0;
  const bool timeUp = timeUpLabel && timeUpLabel->node().activeSelf();
  const float height = card->size().y - (timeUp || (waiting && !beside) ? footRoom : 0);
  if (height != heightGiven_) text->setSize({text->size().x, height});
  heightGiven_ = height;
}

// A picture on the question panel takes its left part: in a wide window the
// question's text moves to the right of it instead of running under it.
void QuizLook::besideThePicture() {
  OrvGameController& c = *controller;
  UIRect* text = questionText ? questionText->get<UIRect>() : nullptr;
  if (!text) return;
  const glm::ivec2 screen = engine().service<UIScreen>().size;
  const bool picture = c.imageObject && c.imageObject->activeInHierarchy() && screen.x > screen.y;
  if (picture == shifted_) return;
  if (picture) {
    textAt_ = text->anchoredPosition;
    textSize_ = text->sizeDelta;
    // The picture's right edge, 340 canvas units in from the panel's left; the text keeps its right edge.
    const float panel =
        c.questionObject && c.questionObject->get<UIRect>() ? c.questionObject->get<UIRect>()->sizeDelta.x : 1600.0f;
    const float right = panel / 2 + textAt_.x + textSize_.x / 2, left = 340;
    text->anchoredPosition.x = (left + right) / 2 - panel / 2;
    text->sizeDelta.x = right - left;  // its height is the text's own
  } else {
    text->anchoredPosition.x = textAt_.x;
    text->sizeDelta.x = textSize_.x;
  }
  shifted_ = picture;
}

// A question closed by the countdown says so, with the right answer, as a miss shows it.
void QuizLook::showTimeUp(bool closedNow) {
  OrvGameController& c = *controller;
  Text* t = timeUpLabel.get();
  if (!t) return;
  if (c.askingQuestion) {
    if (t->node().activeSelf()) t->node().setActive(false);
    return;
  }
  if (!closedNow) return;
  const Question* q = c.questionAt(c.currentQuestion);
  const bool timeUp = c.globalTime <= 0 && c.timeLeft <= 0 && q;
  if (!timeUp) return;
  std::string right;
  for (const Answer& a : q->answers)
    if (a.isCorrect) {
      right = a.answer;
      break;
    }
  t->text = right.empty() ? "Tempo scaduto" : "Tempo scaduto! Era: " + right;
  t->node().setActive(true);
}

// After a miss or a time-up the right answers turn green with their ✓ too.
void QuizLook::revealRightAnswers() {
  OrvGameController& c = *controller;
  const Question* q = c.questionAt(c.currentQuestion);
  if (!q) return;
  for (size_t i = 0; i < c.answerObjects.size() && i < q->answers.size(); ++i) {
    Node* slot = c.answerObjects[i].get();
    auto* anim = slot ? slot->get<Animation>() : nullptr;
    if (!anim || !q->answers[i].isCorrect || anim->isPlaying("AnswerCorrect")) continue;
    play(slot, "AnswerReveal");
  }
}

void QuizLook::followScores() {
  auto& players = controller->players;
  scoreTexts_.resize(players.size());
  for (size_t i = 0; i < players.size(); ++i) {
    Text* t = quiz::textOn(players[i].scoreText.get());
    if (!t || t->text == scoreTexts_[i]) continue;
    bool counting = !scoreTexts_[i].empty() && t->text != "0";
    scoreTexts_[i] = t->text;
    if (counting && !style::reducedMotion(engine())) play(players[i].scoreText.get(), "ScorePop");
  }
}

void QuizLook::followHearts() {
  auto& players = controller->players;
  heartsShown_.resize(hearts.size(), -1);
  for (size_t i = 0; i < hearts.size() && i < players.size(); ++i) {
    Node* row = hearts[i].get();
    if (!row) continue;
    int lives = std::max(0, int(std::ceil(players[i].lives - 1e-4f)));
    if (lives == heartsShown_[i]) continue;
    for (size_t k = 0; k < row->childCount(); ++k) {
      Node* heart = &row->child(k);
      bool keep = int(k) < lives;
      if (keep) {
        heart->setActive(true);
        play(heart, "HeartFull");
      } else if (heart->activeSelf() && heartsShown_[i] > int(k)) {
        play(heart, "HeartBreak");  // it ends invisible
      } else if (heartsShown_[i] < 0) {
        heart->setActive(false);
      }
    }
    heartsShown_[i] = lives;
  }
}

void QuizLook::followTimer() {
  OrvGameController& c = *controller;
  const bool hurry = c.timerRunning && c.timeLeft > 0 && c.timeLeft <= style::kTickFrom;
  if (auto* ring = timerRing ? timerRing->get<Image>() : nullptr) ring->color = hurry ? style::kCoral : style::kAmber;
  int second = hurry ? int(std::ceil(c.timeLeft)) : -1;
  if (second != lastTick_ && second > 0 && tick)
    if (Node* sound = c.soundSource.get())
      if (auto* source = sound->get<AudioSource>()) source->playOneShot(tick, 0.7f);
  lastTick_ = second;
}

void QuizLook::followEndScreens() {
  OrvGameController& c = *controller;
  auto record = [&](Node* screen) {
    if (Node* high = screen ? screen->find("ScoreTexts/TextHighScore") : nullptr)
      if (Text* t = quiz::textOn(high)) t->text = "Record: " + quiz::numberText(c.highScore);
  };
  auto rightAnswers = [&](const Ref<Text>& label) {
    if (Text* t = label.get())
      t->text = "Risposte giuste: " + std::to_string(c.correctAnswers) + " su " + std::to_string(c.questionsShown);
  };
  bool over = shown(c.gameOverCanvas);
  if (over && !overShown_) {
    record(c.gameOverCanvas.get());
    rightAnswers(gameOverAnswers);
  }
  overShown_ = over;
  Node* victory = c.victoryCanvas ? c.victoryCanvas.get() : nullptr;
  if (!victory) victory = victoryScreen.get();  // no search of the scene every frame
  bool won = victory && victory->activeInHierarchy();
  if (won && !victoryShown_) {
    record(victory);
    rightAnswers(victoryAnswers);
    if (Node* pieces = confetti.get()) {
      pieces->setActive(!style::reducedMotion(engine()));
      for (size_t i = 0; i < pieces->childCount(); ++i) play(&pieces->child(i), "Fall");
    }
  }
  victoryShown_ = won;
}

void QuizLook::describe(Describe<QuizLook>& d) {
  d.name("QuizLook")
      .field("controller", &QuizLook::controller)
      .field("progressLabel", &QuizLook::progressLabel)
      .field("continueButton", &QuizLook::continueButton)
      .field("timerRing", &QuizLook::timerRing)
      .field("gameOverAnswers", &QuizLook::gameOverAnswers)
      .field("victoryAnswers", &QuizLook::victoryAnswers)
      .field("timeUpLabel", &QuizLook::timeUpLabel)
      .field("questionText", &QuizLook::questionText)
      .field("confetti", &QuizLook::confetti)
      .field("victoryScreen", &QuizLook::victoryScreen);
}

void AnswerMark::onLateFrame() {
  const int mark = judged > 1.5f ? 2 : judged > 0.5f ? 1 : 0;
  if (mark == shown_) return;
  Text* t = node().get<Text>();
  if (!t) return;
  t->text = mark == 2 ? "✗" : mark == 1 ? "✓" : key;
  t->fontSize = mark ? markSize : keySize;
  shown_ = mark;
}

void AnswerMark::describe(Describe<AnswerMark>& d) {
  d.name("AnswerMark")
      .field("key", &AnswerMark::key)
      .field("judged", &AnswerMark::judged)
      .field("keySize", &AnswerMark::keySize)
      .field("markSize", &AnswerMark::markSize);
}

// ---- the wheel ----

namespace {
float zAngle(const glm::quat& q) { return glm::degrees(2 * std::atan2(q.z, q.w)); }
glm::quat aboutZ(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }
}  // namespace

void WheelLook::onLateFrame() {
  OrvCategorySelector* s = selector.get();
  if (!s || !holder || !wheel) return;
  // Slices of categories already played stay on the wheel, greyed and ticked.
  for (auto& ref : s->categories) {
    Category* cat = ref.get();
    Node* slice = cat ? cat->categoryObject.get() : nullptr;
    if (!slice || !cat->alreadyUsed) continue;
    if (!slice->activeSelf()) slice->setActive(true);
    if (Node* fill = slice->child("Slice"))
      if (auto* img = fill->get<Image>()) img->color = style::kLocked;
    if (Node* name = slice->child("Text"))
      if (auto* t = name->get<Text>(); t && t->text.rfind("✓", 0) != 0) t->text = "✓ " + t->text;
  }
  // A new turn of the wheel plays as a spin that eases out onto it.
  float angle = zAngle(wheel->transform.rotation);
  if (std::abs(angle - lastAngle_) > 0.01f) {
    if (lastAngle_ < 1e8f && !style::reducedMotion(engine())) {
      from_ = -360.0f * spinTurns - std::fmod(angle - lastAngle_ + 720.0f, 360.0f);
      spun_ = 0;
    }
    lastAngle_ = angle;
  }
  float offset = 0;
  if (from_ != 0) {
    spun_ += float(engine().time().realDelta());
    float t = std::clamp(spun_ / style::kWheelSpin, 0.0f, 1.0f);
    float eased = 1 - std::pow(1 - t, 3.0f);
    offset = from_ * (1 - eased);
    if (t >= 1) from_ = 0;
  }
  holder->transform.rotation = aboutZ(offset);
  // Labels stay upright however the wheel stands.
  for (auto& ref : s->categories)
    if (Category* cat = ref.get())
      if (Node* slice = cat->categoryObject.get())
        if (Node* name = slice->child("Text")) {
          float parents = offset + angle + zAngle(slice->transform.rotation);
          name->transform.rotation = aboutZ(-parents);
        }
}

void WheelLook::describe(Describe<WheelLook>& d) {
  d.name("WheelLook")
      .field("selector", &WheelLook::selector)
      .field("holder", &WheelLook::holder)
      .field("wheel", &WheelLook::wheel)
      .field("spinTurns", &WheelLook::spinTurns);
}

}  // namespace cc
