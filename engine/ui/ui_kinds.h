#pragma once
// Inside the UI: what each component type is to the UI (a rectangle, a
// graphic, a group ...), worked out once per type and engine. Walks over
// thousands of UI nodes ask this instead of casting every component.

#include <cstdint>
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
    const size_t i = c.type().index;
    if (i < byType_.size() && (byType_[i] & kKnown)) return byType_[i] & ~kKnown;
    if (i >= byType_.size()) byType_.resize(i + 1, 0);
    const uint32_t k = classify(c);
    byType_[i] = k | kKnown;
    return k;
  }

 private:
  static constexpr uint32_t kKnown = 1u << 31;
  static uint32_t classify(const Component& c);
  std::vector<uint32_t> byType_;  // by the type's index; kKnown once classified
};

}  // namespace cc::ui
