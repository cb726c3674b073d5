#pragma once
// Small UI scenes for the UI tests: a canvas at the screen's own resolution
// and rectangles placed by centre and size.

#include <string>
#include <vector>

#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"

namespace cc::testing {

inline Node& makeCanvas(Engine& e, std::string name = "Canvas", int sortOrder = 0) {
  Node& n = e.createNode(std::move(name));
  auto& c = n.add<Canvas>();
  c.referenceResolution = {1920, 1080};
  c.sortOrder = sortOrder;
  n.add<UIRect>();
  return n;
}

// A rectangle anchored at its parent's centre: `at` is its centre's offset from there.
inline Node& makeRect(Engine& e, Node& parent, std::string name, glm::vec2 at, glm::vec2 size) {
  Node& n = e.createNode(std::move(name), &parent);
  auto& r = n.add<UIRect>();
  r.anchoredPosition = at;
  r.sizeDelta = size;
  return n;
}

inline Button& makeButton(Engine& e, Node& parent, std::string name, glm::vec2 at, glm::vec2 size = {200, 100}) {
  Node& n = makeRect(e, parent, std::move(name), at, size);
  n.add<Image>();
  return n.add<Button>();
}

// Records what reached it, for bindings by name.
class Recorder : public Component {
 public:
  std::vector<std::string> calls;
  void Hit() { calls.push_back("Hit"); }
  void SetFlag(bool on) { calls.push_back(on ? "on" : "off"); }
  void SetNumber(float v) { calls.push_back(std::to_string(int(v * 10))); }
  static void describe(Describe<Recorder>& d) {
    d.name("Recorder")
        .method("Hit", &Recorder::Hit)
        .method("SetFlag", &Recorder::SetFlag)
        .method("SetNumber", &Recorder::SetNumber);
  }
};

}  // namespace cc::testing
