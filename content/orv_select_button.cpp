#include "content/orv_select_button.h"

#include "engine/ui/ui.h"

namespace cc {

void OrvSelectButton::describe(Describe<OrvSelectButton>& d) {
  d.name("OrvSelectButton")
      .field("selectedButton", &OrvSelectButton::selectedButton)
      .field("previousButton", &OrvSelectButton::previousButton)
      .field("forceSelect", &OrvSelectButton::forceSelect)
      .method("RevertSelection", &OrvSelectButton::RevertSelection);
}

void OrvSelectButton::onEnable() {
  EventSystem* events = EventSystem::current(engine());
  if (!events) return;
  previousButton = events->selected();
  if (selectedButton) events->setSelected(selectedButton.get());
}

void OrvSelectButton::onFrame() {
  if (!forceSelect) return;
  EventSystem* events = EventSystem::current(engine());
  if (events && !events->selected()) events->setSelected(selectedButton.get());
}

void OrvSelectButton::RevertSelection() {
  if (EventSystem* events = EventSystem::current(engine())) events->setSelected(previousButton.get());
}

}  // namespace cc
