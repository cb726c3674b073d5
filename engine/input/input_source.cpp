#include "engine/input/input_source.h"

#include <algorithm>

namespace cc {

void EventQueue::poll(std::vector<InputEvent>& out) {
  for (auto& e : events_) out.push_back(std::move(e));
  events_.clear();
}

ScriptedInput& ScriptedInput::add(InputEvent e) {
  while (frames_.size() <= cursor_) frames_.emplace_back();
  frames_[cursor_].push_back(std::move(e));
  return *this;
}

ScriptedInput& ScriptedInput::wait(int frames) {
  cursor_ += size_t(frames < 0 ? 0 : frames);
  while (frames_.size() <= cursor_) frames_.emplace_back();
  return *this;
}

ScriptedInput& ScriptedInput::movePointer(glm::vec2 position) {
  glm::vec2 delta = position - pointer_;
  pointer_ = position;
  return add(InputEvent::pointerMove(position, delta));
}

void ScriptedInput::poll(std::vector<InputEvent>& out) {
  if (frames_.empty()) return;
  for (auto& e : frames_.front()) out.push_back(std::move(e));
  frames_.pop_front();
  if (cursor_ > 0) --cursor_;
}

bool ScriptedInput::finished() const {
  return std::all_of(frames_.begin(), frames_.end(), [](const auto& f) { return f.empty(); });
}

}  // namespace cc
