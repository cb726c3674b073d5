#include "ads/custom_events.h"

namespace cc {

void AdHook::Invoke() const {
  // Copies: an action may rewire the hook it runs from.
  auto bound = bindings;
  auto called = listeners;
  for (auto& b : bound) b.invoke();
  for (auto& fn : called)
    if (fn) fn();
}

}  // namespace cc
