#include "engine/ui/ui_navigation.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/ui/key_shortcut.h"
#include "engine/ui/ui.h"

namespace cc {

UINavigation::UINavigation(Engine& engine) : engine_(engine) {
  engine.service<Input>();  // Input samples first: its listener comes before ours
  frameHook_ = engine.frameStarted().connect([this] { update(); });
}

Node* UINavigation::firstControl(Engine& engine) {
  if (Canvas* canvas = UIScreen::keyboardCanvas(engine))
    for (Selectable* s : canvas->node().getAll<Selectable>())
      if (s->isInteractable()) return &s->node();
  return nullptr;
}

void KeyShortcut::describe(Describe<KeyShortcut>& d) { d.name("KeyShortcut").field("keys", &KeyShortcut::keys); }

bool UINavigation::pressShortcut() {
  Input& in = engine_.service<Input>();
  if (!in.anyKeyDown()) return false;
  Canvas* canvas = UIScreen::keyboardCanvas(engine_);
  if (!canvas) return false;
  for (KeyShortcut* k : canvas->node().getAll<KeyShortcut>()) {
    Selectable* s = k->isLive() ? k->node().get<Selectable>() : nullptr;
    if (!s || !s->isInteractable()) continue;
    if (std::none_of(k->keys.begin(), k->keys.end(), [&](const std::string& key) { return in.keyDown(key); })) continue;
    // Pressed as the keyboard presses: selected, then submitted.
    if (EventSystem* es = EventSystem::current(engine_)) {
      es->setSelected(&k->node());
      es->submit();
    } else {
      s->onSubmit();
    }
    return true;
  }
  return false;
}

// With nothing selected, the first key selects where the keyboard starts (the
// screen's first selection, or its first control) and does nothing else.
bool UINavigation::hadSelection(EventSystem& es) {
  if (Node* cur = es.selected(); cur && cur->activeInHierarchy()) return true;
  Node* first = es.firstSelected.get();
  if (!first || !first->activeInHierarchy()) first = firstControl(engine_);
  if (first) es.setSelected(first);
  return false;
}

void UINavigation::move(glm::ivec2 direction) {
  EventSystem* es = EventSystem::current(engine_);
  if (es && hadSelection(*es)) es->navigate(direction);
}

void UINavigation::update() {
  if (!enabled) return;
  Input& in = engine_.service<Input>();
  EventSystem* es = EventSystem::current(engine_);
  Node* cur = es ? es->selected() : nullptr;
  const Selectable* typing = cur && cur->activeInHierarchy() ? cur->get<Selectable>() : nullptr;
  // A control that takes typed text keeps the arrows, Space, Return and Tab for
  // itself (a text field moves on in the order of the form).
  const bool textKeys = typing && typing->takesTextKeys();

  if (!textKeys && in.keyDown("tab")) move({in.keyDownShifted("tab") ? -1 : 1, 0});

  // Arrows, the d-pad or the left stick: one move when pressed, repeated while held.
  // Down this frame counts too: a tap quicker than a frame is never seen held.
  const auto pressed = [&](const char* k) { return in.key(k) || in.keyDown(k); };
  const auto held = [&](const char* key, const char* pad) { return (!textKeys && pressed(key)) || pressed(pad); };
  glm::ivec2 dir{int(held("right", "pad right")) - int(held("left", "pad left")),
                 int(held("up", "pad up")) - int(held("down", "pad down"))};
  if (dir.x != 0 && dir.y != 0) dir.y = 0;
  if (dir == glm::ivec2(0)) {
    const glm::vec2 lean{in.stick("pad left x"), in.stick("pad left y")};
    if (std::fabs(lean.x) >= stickThreshold && std::fabs(lean.x) >= std::fabs(lean.y))
      dir.x = lean.x > 0 ? 1 : -1;
    else if (std::fabs(lean.y) >= stickThreshold)
      dir.y = lean.y > 0 ? 1 : -1;
  }
  const double now = engine_.time().realNow();
  if (dir != glm::ivec2(0)) {
    if (dir != heldDirection_) {
      move(dir);
      nextRepeat_ = now + repeatDelay;
    } else if (now >= nextRepeat_) {
      move(dir);
      nextRepeat_ = now + repeatInterval;
    }
  }
  heldDirection_ = dir;

  if (pressShortcut()) return;  // the key was the screen's own

  const bool press =
      in.keyDown("pad a") || (!textKeys && (in.keyDown("return") || in.keyDown("keypad enter") || in.keyDown("space")));
  if (press && es && hadSelection(*es)) es->submit();
  if (in.keyDown("escape") || in.keyDown("pad b")) {
    if (back) back();
  }
  if (in.keyDown("pad start")) {
    if (pause)
      pause();
    else if (back)
      back();
  }
}

}  // namespace cc
