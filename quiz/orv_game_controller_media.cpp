// Question media: pictures and sounds of questions, answers and follow-ups
// fetched from web addresses, the close-up reveal, the enlarged picture and
// the guard that keeps question and answer sounds from overlapping.
//
// A fetch pauses the countdown while it loads and restarts it when a question
// is still open. A picture or sound that cannot be downloaded or decoded
// leaves its slot empty with a warning; the question stays playable. A
// picture that arrives after the next question was shown is not put on that
// question's screen.

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/ui/ui.h"
#include "engine/web/web.h"
#include "quiz/orv_game_controller.h"

namespace cc {

using namespace quiz;

namespace {

void warnFailed(Engine& e, const char* what, const Download& d) {
  e.log().warning("OrvGameController: the " + std::string(what) + " at " + d.address() + " could not be loaded (" +
                  d.error() + "); it is left out");
}

// A question file's media address is fetched only from the web: anything else
// (a path, another scheme) would let a question file read the player's files.
bool refusedAddress(Engine& e, const char* what, const std::string& address) {
  if (isWebUrl(address)) return false;
  e.log().warning("OrvGameController: the " + std::string(what) + " address \"" + address +
                  "\" is not an http or https address; it is left out");
  return true;
}

}  // namespace

Routine OrvGameController::LoadImageFromURL(std::string imageURL, Ref<Node> targetImage, bool enlargeButton) {
  if (targetImage) targetImage->setActive(false);
  if (refusedAddress(engine(), "picture", imageURL)) co_return;
  timerRunning = false;
  const Question* askedFor = questionAt(currentQuestion);

  Download picture = engine().service<Web>().download(imageURL, DownloadKind::Image, mediaDownloadDeadline);
  co_await picture;

  if (questionAt(currentQuestion) != askedFor) co_return;  // its question is gone from the screen
  if (!picture.ok()) {
    warnFailed(engine(), "picture", picture);
  } else if (Node* target = targetImage.get()) {
    if (auto* image = target->get<Image>()) image->picture = picture.picture();
    target->setActive(true);
    if (enlargeButton)
      if (Node* panel = questionObject.get()) {
        Button* b = panel->get<Button>();
        if (!b) b = &panel->add<Button>();
        Ref<OrvGameController> self(this);
        b->addListener([self] {
          if (auto* c = self.get()) c->ShowLargerImage(c->largerImageCanvas);
        });
        b->interactable = true;
      }
  }
  if (askingQuestion) timerRunning = true;
}

Routine OrvGameController::LoadSoundFromURL(std::string soundURL, QuestionRef targetQuestion, Ref<Node> answerObject,
                                            int targetAnswer, bool forFollowup) {
  Node* panel = questionObject.get();
  Node* panelButton = panel ? panel->child("ButtonPlaySound") : nullptr;
  if (targetQuestion && panelButton) panelButton->setActive(false);
  if (answerObject)
    if (Node* b = answerObject->child("ButtonPlaySound")) b->setActive(false);
  if (refusedAddress(engine(), "sound", soundURL)) co_return;
  timerRunning = false;
  // The record the answer belongs to: answers are reordered in place between askings.
  const QuestionRef owner = targetQuestion                ? targetQuestion
                            : questionAt(currentQuestion) ? (*questions)[size_t(currentQuestion)]
                                                          : nullptr;

  Download sound = engine().service<Web>().download(soundURL, DownloadKind::Sound, mediaDownloadDeadline);
  co_await sound;

  if (!sound.ok()) {
    warnFailed(engine(), "sound", sound);
  } else if (targetQuestion) {
    (forFollowup ? targetQuestion->followupSound : targetQuestion->sound) = sound.soundClip();
    if (panel && (panelButton = panel->child("ButtonPlaySound"))) panelButton->setActive(true);
    if (questionLimitCount < questionLimit || questionLimit == 0) PlayQuestionSound();
  } else if (owner && targetAnswer >= 0) {
    auto& answers = owner->answers;
    auto it = std::find_if(answers.begin(), answers.end(),
                           [&](const Answer& a) { return a.soundURL == soundURL && !a.sound; });
    if (it == answers.end() && size_t(targetAnswer) < answers.size()) it = answers.begin() + targetAnswer;
    if (it != answers.end()) it->sound = sound.soundClip();
    if (Node* slot = answerObject.get())
      if (Node* b = slot->child("ButtonPlaySound")) b->setActive(true);
  }
  if (askingQuestion) timerRunning = true;
}

Routine OrvGameController::RevealImage(float revealTime) {
  if (imageCloseupZoom <= 0 || !imageObject) co_return;
  double t = revealTime;
  while (t > 0) {
    t -= engine().time().delta();
    co_await NextPhysicsStep{};
    if (!imageObject) co_return;
    if (auto* rect = imageObject->get<UIRect>()) {
      const float k = std::clamp(float(engine().time().delta()) * 10, 0.0f, 1.0f);
      rect->setOffsetMin(rect->offsetMin() * (1 - k));
      rect->setOffsetMax(rect->offsetMax() * (1 - k));
    }
  }
  if (auto* rect = imageObject ? imageObject->get<UIRect>() : nullptr) {
    rect->setOffsetMin({0, 0});
    rect->setOffsetMax({0, 0});
  }
}

void OrvGameController::ShowLargerImage(Ref<Node> canvas) {
  if (!canvas) return;
  canvas->setActive(true);
  const Question* q = questionAt(currentQuestion);
  if (!q || (!q->image && q->imageURL.empty())) return;
  if (Node* video = canvas->child("Video")) video->setActive(false);
  if (Node* large = canvas->child("Image")) {
    large->setActive(true);
    auto* to = large->get<Image>();
    auto* from = imageObject ? imageObject->get<Image>() : nullptr;
    if (to && from) to->picture = from->picture;
  }
}

namespace {
// Plays a question or answer sound unless one is still playing. It takes the
// source's own clip voice, so a sound started later replaces an earlier one
// instead of sounding over it; the effects play as one-shots beside it.
void playGuarded(OrvGameController& c, const SoundClip& clip) {
  if (c.soundPlayTime > 0 || c.soundSourceTag.empty() || !clip) return;
  Node* source = c.engine().findWithTag(c.soundSourceTag);
  auto* audio = source ? source->get<AudioSource>() : nullptr;
  if (!audio) return;
  audio->clip = clip;
  audio->loop = false;
  audio->play();
  c.soundPlayTime = float(clip->length());
}
}  // namespace

void OrvGameController::PlayQuestionSound() {
  const Question* q = questionAt(currentQuestion);
  if (q) playGuarded(*this, askingQuestion ? q->sound : q->followupSound);
}

void OrvGameController::PlayAnswerSound(int answerIndex) {
  const Question* q = questionAt(currentQuestion);
  if (q && answerIndex >= 0 && answerIndex < int(q->answers.size()))
    playGuarded(*this, q->answers[size_t(answerIndex)].sound);
}

}  // namespace cc
