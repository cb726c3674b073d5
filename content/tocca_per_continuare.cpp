#include "content/tocca_per_continuare.h"

#include "engine/ui/ui.h"
#include "quiz/orv_game_controller.h"

namespace cc {

namespace {
Button* panelButton(const OrvGameController& c) {
  Node* panel = c.questionObject.get();
  return panel && panel->activeInHierarchy() ? panel->get<Button>() : nullptr;
}
}  // namespace

bool ToccaPerContinuare::followupShown() const {
  const auto* c = controller ? controller->get<OrvGameController>() : nullptr;
  if (!c || c->askingQuestion || c->isGameOver) return false;
  const Button* b = panelButton(*c);
  // The follow-up arms the panel with the one listener that closes it.
  return b && b->isInteractable() && b->listenerCount() > 0;
}

void ToccaPerContinuare::onStart() {
  if (!catcher) return;
  Button* b = catcher->get<Button>();
  if (!b) b = &catcher->add<Button>();
  Ref<ToccaPerContinuare> self(this);
  b->addListener([self] {
    if (!self || !self->followupShown()) return;
    if (Button* panel = panelButton(*self->controller->get<OrvGameController>())) panel->click();
  });
  catcher->setActive(false);
}

void ToccaPerContinuare::onFrame() {
  if (!catcher) return;
  const bool shown = followupShown();
  if (catcher->activeSelf() != shown) catcher->setActive(shown);
}

void ToccaPerContinuare::describe(Describe<ToccaPerContinuare>& d) {
  d.name("ToccaPerContinuare")
      .field("controller", &ToccaPerContinuare::controller)
      .field("catcher", &ToccaPerContinuare::catcher);
}

}  // namespace cc
