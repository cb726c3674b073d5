#include "engine/scenes.h"

#include <stdexcept>

#include "engine/engine.h"

namespace cc {

float SceneLoad::progress() const {
  if (!s_) return 0;
  return s_->done ? 1.0f : 0.9f;
}

int Scenes::add(std::string name, SceneBuilder builder) {
  list_.push_back({std::move(name), std::move(builder)});
  return int(list_.size()) - 1;
}

const std::string& Scenes::name(int index) const {
  checkIndex(index);
  return list_[size_t(index)].name;
}

int Scenes::indexOf(std::string_view name) const {
  for (size_t i = 0; i < list_.size(); ++i)
    if (list_[i].name == name) return int(i);
  return -1;
}

void Scenes::checkIndex(int index) const {
  if (index < 0 || index >= int(list_.size()))
    throw std::out_of_range("scene index " + std::to_string(index) + " is not in the build list");
}

int Scenes::checkedIndex(std::string_view name) const {
  int i = indexOf(name);
  if (i < 0) throw std::out_of_range("scene '" + std::string(name) + "' is not in the build list");
  return i;
}

void Scenes::load(int index) {
  checkIndex(index);
  pendingSingle_ = index;
}

void Scenes::load(std::string_view name) { load(checkedIndex(name)); }

SceneLoad Scenes::loadInBackground(int index, bool allowActivation) {
  checkIndex(index);
  auto s = std::make_shared<detail::LoadState>();
  s->index = index;
  s->allowActivation = allowActivation;
  s->startFrame = engine_.time().frameCount();
  background_.push_back(s);
  return SceneLoad(s);
}

SceneLoad Scenes::loadInBackground(std::string_view name, bool allowActivation) {
  return loadInBackground(checkedIndex(name), allowActivation);
}

const std::string& Scenes::activeName() const {
  static const std::string none;
  return active_ < 0 ? none : list_[size_t(active_)].name;
}

void Scenes::loadNow(int index) {
  checkIndex(index);
  engine_.unloadScene();
  engine_.buildScene(index);
}

void Scenes::endOfFrame() {
  // A held load at the front keeps the later ones waiting: they activate in order.
  if (!background_.empty()) {
    auto front = background_.front();
    if (front->allowActivation && front->startFrame < engine_.time().frameCount()) {
      background_.erase(background_.begin());
      loadNow(front->index);
      front->done = true;
    }
  }
  if (pendingSingle_ >= 0) {
    int index = pendingSingle_;
    pendingSingle_ = -1;
    loadNow(index);
  }
}

}  // namespace cc
