#include "engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/engine.h"

namespace cc {

namespace {
float moveToward(float from, float to, float step) {
  if (std::fabs(to - from) <= step) return to;
  return from + (to > from ? step : -step);
}
}  // namespace

Input::Input(Engine& engine) : engine_(engine) {
  using From = AxisSettings::From;
  auto keys = [&](std::string name, std::vector<std::string> neg, std::vector<std::string> pos, std::string stick) {
    AxisSettings s;
    s.name = std::move(name);
    s.negative = std::move(neg);
    s.positive = std::move(pos);
    s.stick = std::move(stick);
    defineAxis(std::move(s));
  };
  auto button = [&](std::string name, std::vector<std::string> pos) {
    AxisSettings s;
    s.name = std::move(name);
    s.positive = std::move(pos);
    s.sensitivity = s.gravity = 1000;  // a button reads 0 or 1 at once
    defineAxis(std::move(s));
  };
  auto pointer = [&](std::string name, From from, std::string stick) {
    AxisSettings s;
    s.name = std::move(name);
    s.from = from;
    s.stick = std::move(stick);
    s.sensitivity = 0.1f;
    defineAxis(std::move(s));
  };
  keys("Horizontal", {"left", "a"}, {"right", "d"}, "pad left x");
  keys("Vertical", {"down", "s"}, {"up", "w"}, "pad left y");
  pointer("Mouse X", From::PointerX, "pad right x");
  pointer("Mouse Y", From::PointerY, "pad right y");
  pointer("Mouse ScrollWheel", From::Wheel, "");
  button("Jump", {"space", "pad a"});
  button("Fire1", {"left ctrl", "mouse 0"});
  button("Fire2", {"left alt", "mouse 1"});
  button("Fire3", {"left shift", "mouse 2"});
  button("Submit", {"return", "pad a"});
  button("Cancel", {"escape", "pad b"});
  frameHook_ = engine.frameStarted().connect([this] { update(); });
}

ScriptedInput& Input::script() {
  if (auto* s = dynamic_cast<ScriptedInput*>(source_.get())) return *s;
  auto s = std::make_unique<ScriptedInput>();
  auto& ref = *s;
  source_ = std::move(s);
  return ref;
}

void Input::defineAxis(AxisSettings settings) {
  std::string name = settings.name;
  axes_.insert_or_assign(std::move(name), Axis{std::move(settings)});
}

AxisSettings* Input::axisSettings(std::string_view name) {
  auto it = axes_.find(name);
  return it == axes_.end() ? nullptr : &it->second.settings;
}

const Input::Axis* Input::find(std::string_view name) const {
  auto it = axes_.find(name);
  if (it != axes_.end()) return &it->second;
  if (unknownLogged_.insert(std::string(name)).second)
    engine_.log().warning("input axis '" + std::string(name) + "' is not defined");
  return nullptr;
}

float Input::axis(std::string_view name) const {
  const Axis* a = find(name);
  if (!a) return 0;
  return std::fabs(a->value) < a->settings.dead ? 0.0f : a->value;
}

float Input::axisRaw(std::string_view name) const {
  const Axis* a = find(name);
  return a ? a->raw : 0.0f;
}

bool Input::button(std::string_view name) const {
  const Axis* a = find(name);
  return a && std::any_of(a->settings.positive.begin(), a->settings.positive.end(),
                          [&](const std::string& k) { return key(k); });
}

bool Input::buttonDown(std::string_view name) const {
  const Axis* a = find(name);
  return a && std::any_of(a->settings.positive.begin(), a->settings.positive.end(),
                          [&](const std::string& k) { return keyDown(k); });
}

bool Input::buttonUp(std::string_view name) const {
  const Axis* a = find(name);
  return a && std::any_of(a->settings.positive.begin(), a->settings.positive.end(),
                          [&](const std::string& k) { return keyUp(k); });
}

float Input::stick(std::string_view name) const {
  auto it = sticks_.find(name);
  return it == sticks_.end() ? 0.0f : it->second;
}

float Input::stickOf(const AxisSettings& s) const {
  if (s.stick.empty()) return 0;
  const float v = stick(s.stick);
  const float past = std::fabs(v) - s.stickDead;
  if (past <= 0) return 0;
  return std::copysign(std::min(1.0f, past / (1.0f - s.stickDead)), v);
}

void Input::setMultiTouch(bool on) {
  multiTouch_ = on;
  if (!on && touches_.size() > 1) {
    for (size_t i = 1; i < touches_.size(); ++i) ignoredTouches_.push_back(touches_[i].id);
    touches_.resize(1);
  }
}

void Input::update() {
  down_.clear();
  shiftedDown_.clear();
  up_.clear();
  typed_.clear();
  pointerDelta_ = wheel_ = glm::vec2(0.0f);
  std::erase_if(touches_,
                [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : touches_) {
    bool ends = std::find(endNextFrame_.begin(), endNextFrame_.end(), t.id) != endNextFrame_.end();
    t.phase = ends ? TouchPhase::Ended : TouchPhase::Stationary;
    t.delta = glm::vec2(0.0f);
  }
  endNextFrame_.clear();

  events_.clear();
  std::move(carried_.begin(), carried_.end(), std::back_inserter(events_));
  carried_.clear();
  queue_.poll(events_);
  if (source_) source_->poll(events_);
  for (size_t i = 0; i < events_.size(); ++i) {
    // A key pressed twice within one slow frame is two presses: the second,
    // and what came after it, wait for the next frame.
    if (pressedAgain(events_[i])) {
      std::move(events_.begin() + std::ptrdiff_t(i), events_.end(), std::back_inserter(carried_));
      break;
    }
    apply(events_[i]);
  }

  float dt = float(std::min(engine_.time().realDelta(), Time::kMaxDelta));
  for (auto& [name, a] : axes_) updateAxis(a, dt);
}

bool Input::pressedAgain(const InputEvent& e) const {
  using Kind = InputEvent::Kind;
  if (e.kind == Kind::KeyDown) return contains(down_, e.key);
  if (e.kind == Kind::ButtonDown) return contains(down_, buttonKey(e.button));
  return false;
}

void Input::apply(InputEvent& e) {
  using Kind = InputEvent::Kind;
  switch (e.kind) {
    case Kind::KeyDown: {
      controllerInUse_ = e.key.starts_with("pad ");
      const bool shift = e.shift || contains(held_, "left shift") || contains(held_, "right shift");
      if (!e.key.starts_with("mouse ")) typed_.push_back({{}, e.key, shift});
      if (shift) shiftedDown_.insert(e.key);
      if (held_.insert(e.key).second) down_.insert(std::move(e.key));  // a held key's repeats are not presses
      break;
    }
    case Kind::KeyUp:
      if (held_.erase(e.key) > 0) up_.insert(std::move(e.key));
      break;
    case Kind::ButtonDown:
    case Kind::ButtonUp:
      pointer_ = e.position;
      e.key = buttonKey(e.button);
      e.kind = e.kind == Kind::ButtonDown ? Kind::KeyDown : Kind::KeyUp;
      apply(e);
      break;
    case Kind::PointerMove:
      pointer_ = e.position;
      pointerDelta_ += e.delta;
      break;
    case Kind::Wheel:
      wheel_ += e.delta;
      break;
    case Kind::Touch:
      controllerInUse_ = false;
      applyTouch(e);
      break;
    case Kind::Stick:
      if (std::fabs(e.delta.x) >= 0.5f) controllerInUse_ = true;  // a tilt, not a stick resting off centre
      sticks_.insert_or_assign(std::move(e.key), std::clamp(e.delta.x, -1.0f, 1.0f));
      break;
    case Kind::PadRemoved: {
      std::vector<std::string> pad;
      for (const std::string& k : held_)
        if (k.rfind("pad ", 0) == 0) pad.push_back(k);
      for (std::string& k : pad) {
        InputEvent up = InputEvent::keyUp(std::move(k));
        apply(up);
      }
      sticks_.clear();
      break;
    }
    case Kind::Text:
      if (!e.key.empty()) typed_.push_back({std::move(e.key), {}});
      break;
  }
}

void Input::applyTouch(const InputEvent& e) {
  auto ignored = std::find(ignoredTouches_.begin(), ignoredTouches_.end(), e.touchId);
  if (ignored != ignoredTouches_.end()) {
    if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) ignoredTouches_.erase(ignored);
    return;
  }
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == e.touchId; });
  if (e.phase == TouchPhase::Began) {
    if (it != touches_.end()) touches_.erase(it);  // a lost end: the id starts over
    bool fingerDown = std::any_of(touches_.begin(), touches_.end(), [](const Touch& t) {
      return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    });
    if (!multiTouch_ && fingerDown) {
      ignoredTouches_.push_back(e.touchId);
      return;
    }
    touches_.push_back({e.touchId, TouchPhase::Began, e.position, glm::vec2(0.0f)});
    return;
  }
  if (it == touches_.end()) return;  // never began (or began before a reset)
  it->delta += e.position - it->position;
  it->position = e.position;
  if (e.phase == TouchPhase::Moved || e.phase == TouchPhase::Stationary) {
    if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
  } else if (it->phase == TouchPhase::Began) {
    endNextFrame_.push_back(it->id);  // seen as begun this frame, as ended the next
  } else {
    it->phase = e.phase;
  }
}

void Input::updateAxis(Axis& a, float dt) {
  const AxisSettings& s = a.settings;
  float sign = s.invert ? -1.0f : 1.0f;
  const float stickMotion = stickOf(s) * s.stickSpeed * dt;  // pixels this frame, y up
  switch (s.from) {
    case AxisSettings::From::PointerX:
      a.value = a.raw = sign * (pointerDelta_.x + stickMotion) * s.sensitivity;
      return;
    case AxisSettings::From::PointerY:  // up is positive
      a.value = a.raw = sign * (stickMotion - pointerDelta_.y) * s.sensitivity;
      return;
    case AxisSettings::From::Wheel:
      a.value = a.raw = sign * wheel_.y * s.sensitivity;
      return;
    case AxisSettings::From::Keys:
      break;
  }
  auto anyHeld = [&](const std::vector<std::string>& keys) {
    return std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return held_.count(k) > 0; });
  };
  float raw = float(anyHeld(s.positive)) - float(anyHeld(s.negative));
  if (raw == 0) {
    // A stick is analog already: the axis follows its tilt, with no smoothing.
    if (const float tilt = stickOf(s); tilt != 0 || a.stickDriven) {
      a.value = a.raw = sign * tilt;
      a.stickDriven = tilt != 0;
      return;
    }
  }
  a.stickDriven = false;
  a.raw = sign * raw;
  if (a.raw != 0) {
    if (s.snap && a.value * a.raw < 0) a.value = 0;
    a.value = moveToward(a.value, a.raw, s.sensitivity * dt);
  } else {
    a.value = moveToward(a.value, 0, s.gravity * dt);
  }
}

}  // namespace cc
