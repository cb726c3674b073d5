// Question media: pictures and sounds of questions, answers and follow-ups,
// the close-up reveal, the enlarged picture and the sound guard.
//
// The two fetches are stubs until the engine's web downloads land: they pause
// and restart the countdown as the real ones will, but fetch nothing.

#include <cmath>

#include "engine/ui/ui.h"
#include "quiz/orv_game_controller.h"

namespace cc {

using namespace quiz;

Routine OrvGameController::LoadImageFromURL(std::string imageURL, Ref<Node> targetImage, bool enlargeButton) {
  // Stub: the download of imageURL into targetImage (and the enlarge handler) comes here.
  (void)imageURL;
  (void)targetImage;
  (void)enlargeButton;
  if (askingQuestion) timerRunning = true;
  co_return;
}

Routine OrvGameController::LoadSoundFromURL(std::string soundURL, QuestionRef targetQuestion, Ref<Node> answerObject,
                                            int targetAnswer, bool forFollowup) {
  // Stub: the download of soundURL into the record and its play-sound button comes here.
  (void)soundURL;
  (void)targetQuestion;
  (void)answerObject;
  (void)targetAnswer;
  (void)forFollowup;
  if (askingQuestion) timerRunning = true;
  co_return;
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
// Plays a question or answer sound unless one is still playing.
void playGuarded(OrvGameController& c, const SoundClip& clip) {
  if (c.soundPlayTime > 0 || c.soundSourceTag.empty() || !clip) return;
  if (Node* source = c.engine().findWithTag(c.soundSourceTag)) {
    playOnce(*source, clip);
    c.soundPlayTime = float(clip->length());
  }
}
}  // namespace

void OrvGameController::PlayQuestionSound() {
  const Question* q = questionAt(currentQuestion);
  if (q) playGuarded(*this, askingQuestion ? q->sound : q->followupSound);
}

void OrvGameController::PlayAnswerSound(int answerIndex) {
  const Question* q = questionAt(currentQuestion);
  if (q && answerIndex >= 0 && answerIndex < int(q->answers.size())) playGuarded(*this, q->answers[size_t(answerIndex)].sound);
}

}  // namespace cc
