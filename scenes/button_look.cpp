#include "scenes/button_look.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "scenes/style.h"

namespace cc {

void ButtonLook::onStart() {
  if (auto* b = node().get<Button>()) {
    Ref<ButtonLook> self(this);
    b->addListener([self] {
      if (!self || !self->tap) return;
      if (Node* sound = self->engine().findWithTag("Sound"))
        if (auto* source = sound->get<AudioSource>()) source->playOneShot(self->tap, 0.6f);
    });
  }
}

void ButtonLook::onLateFrame() {
  auto* s = node().get<Selectable>();
  if (!s) return;
  float target = 1;
  if ((s->pressed() || s->hovered()) && s->isInteractable() && !style::reducedMotion(engine()))
    target = s->pressed() ? pressedScale : hoverScale;
  if (target == 1 && scale_ == 1 && written_ == 1) return;  // at rest: nothing to ease
  // Eases towards the target: most of the way within one press time.
  float k = 1 - std::exp(-float(engine().time().realDelta()) / (style::kPress / 3));
  scale_ += (target - scale_) * std::clamp(k, 0.0f, 1.0f);
  if (std::abs(scale_ - target) < 1e-3f) scale_ = target;
  if (scale_ == 1 && written_ == 1) return;  // leaves the scale to others while at rest
  written_ = scale_;
  node().transform.scale = glm::vec3(scale_, scale_, 1);
}

void ButtonLook::describe(Describe<ButtonLook>& d) {
  d.name("ButtonLook")
      .field("face", &ButtonLook::face)
      .field("pressedScale", &ButtonLook::pressedScale)
      .field("hoverScale", &ButtonLook::hoverScale);
}

}  // namespace cc
