#include "effects/new_behaviour_script.h"

#include "engine/input/input.h"

namespace cc {

void NewBehaviourScript::describe(Describe<NewBehaviourScript>& d) {
  d.name("NewBehaviourScript").field("raycaster", &NewBehaviourScript::raycaster);
}

void NewBehaviourScript::onCreate() { raycaster = get<UIRaycaster>(); }

void NewBehaviourScript::onFrame() {
  Input& input = engine().service<Input>();
  if (!input.pointerButtonDown(0)) return;
  UIRaycaster* caster = raycaster.get();
  if (!caster) return;
  for (Node* element : caster->raycast(input.pointerPosition())) engine().log().info("Hit " + element->name());
}

}  // namespace cc
