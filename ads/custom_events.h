#pragma once
// The hook sets of the ad facade: action lists wired in the scene (methods of
// scene objects by name) or by code (listeners), which the facade only
// invokes. A hook takes no arguments: what a notification carries (a failure
// reason, a reward) is dropped. Main thread only.

#include <functional>
#include <vector>

#include "engine/node.h"

namespace cc {

struct AdHook {
  std::vector<MethodBinding> bindings;
  std::vector<std::function<void()>> listeners;
  void AddListener(std::function<void()> fn) { listeners.push_back(std::move(fn)); }
  // Bindings first, then listeners, each in the order they were added.
  void Invoke() const;
};

struct CustomEvents {
  AdHook OnAdLoaded;
  AdHook OnAdFailedToLoad;
  AdHook OnAdOpening;
  AdHook OnAdClosed;
  AdHook OnAdLeavingApplication;
};

struct VideoCustomEvents : CustomEvents {
  AdHook OnAdStarted;
  AdHook OnAdCompleted;
  AdHook OnAdRewarded;
};

}  // namespace cc
