#pragma once
// Inside the UI: what each component type is to the UI (a rectangle, a
// graphic, a group ...), worked out once per type and engine. Walks over
// thousands of UI nodes ask this instead of casting every component.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/component.h"

namespace cc::ui {

enum Kind : uint32_t {
  kRect = 1u << 0,
  kGroup = 1u << 1,
  kGraphic = 1u << 2,
  kText = 1u << 3,
  kImage = 1u << 4,
  kRawImage = 1u << 5,
  kLayout = 1u << 6,
};

class ComponentKinds {
 public:
  uint32_t of(const Component& c) {
    const ComponentType* t = &c.type();
    if (t == lastType_) return lastKinds_;
    for (auto& [type, kinds] : known_)
      if (type == t) return remember(t, kinds);
    uint32_t k = classify(c);
    known_.emplace_back(t, k);
    return remember(t, k);
  }

 private:
  static uint32_t classify(const Component& c);
  uint32_t remember(const ComponentType* t, uint32_t k) {
    lastType_ = t;
    lastKinds_ = k;
    return k;
  }
  std::vector<std::pair<const ComponentType*, uint32_t>> known_;
  const ComponentType* lastType_ = nullptr;
  uint32_t lastKinds_ = 0;
};

}  // namespace cc::ui
