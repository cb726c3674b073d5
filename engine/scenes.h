#pragma once
// The build list of scenes and the loads between them. A scene is a name and
// a builder function that makes its objects. Single loads happen at the end of
// the frame; background loads can be held (activation withheld) and released
// later, and activate in the order they were started. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/signal.h"

namespace cc {

class Engine;

using SceneBuilder = std::function<void(Engine&)>;

namespace detail {
struct LoadState {
  int index = -1;
  bool allowActivation = true;
  bool done = false;
  uint64_t startFrame = 0;
};
}  // namespace detail

// A background scene load. Null by default.
class SceneLoad {
 public:
  SceneLoad() = default;
  explicit SceneLoad(std::shared_ptr<detail::LoadState> s) : s_(std::move(s)) {}
  bool done() const { return s_ && s_->done; }
  // 0.9 while loaded and held, 1 once activated.
  float progress() const;
  bool allowActivation() const { return s_ && s_->allowActivation; }
  // Releasing a held load lets it activate at the end of a frame.
  void setAllowActivation(bool allow) {
    if (s_) s_->allowActivation = allow;
  }
  int sceneIndex() const { return s_ ? s_->index : -1; }
  explicit operator bool() const { return s_ != nullptr; }

 private:
  std::shared_ptr<detail::LoadState> s_;
};

class Scenes {
 public:
  explicit Scenes(Engine& e) : engine_(e) {}

  // Appends a scene to the build list; returns its build index.
  int add(std::string name, SceneBuilder builder);
  int count() const { return int(list_.size()); }
  const std::string& name(int index) const;
  int indexOf(std::string_view name) const;  // -1 when not in the build list

  // Replaces the current scene at the end of this frame. An index or name
  // outside the build list throws std::out_of_range.
  void load(int index);
  void load(std::string_view name);
  SceneLoad loadInBackground(int index, bool allowActivation = true);
  SceneLoad loadInBackground(std::string_view name, bool allowActivation = true);

  // Builds a scene now (start-up and tests); the scene's components are created
  // and enabled when the builder returns.
  void loadNow(int index);

  int activeIndex() const { return active_; }
  const std::string& activeName() const;

  // After a scene was built and its components created: its build index.
  Signal<int> loaded;

 private:
  friend class Engine;
  int checkedIndex(std::string_view name) const;
  void checkIndex(int index) const;
  void endOfFrame();  // runs the due loads

  struct Entry {
    std::string name;
    SceneBuilder builder;
  };
  Engine& engine_;
  std::vector<Entry> list_;
  int active_ = -1;
  int pendingSingle_ = -1;
  std::vector<std::shared_ptr<detail::LoadState>> background_;
};

}  // namespace cc
