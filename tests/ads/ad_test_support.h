#pragma once
// A headless game with a predictable ad network, and the player's presses on
// the ad overlay.

#include <memory>
#include <string>
#include <vector>

#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"
#include "platform/ads/ad_overlay.h"
#include "platform/ads/ad_sdk.h"

namespace cc::testing {

// Every load answers after exactly `latency` seconds; fill decides whether it gets an ad.
inline AdSdk& useAdNetwork(Engine& e, double fill = 1, double latency = 0.5) {
  AdNetworkSettings s;
  s.fillRate = fill;
  s.minLatency = s.maxLatency = latency;
  s.initLatency = 0.1;
  s.interstitialLock = 3;
  s.videoLength = 10;
  return e.provide(std::make_unique<AdSdk>(e, s));
}

inline Node* overlayOf(Engine& e) { return e.find("AdOverlay"); }

// Presses a button of the overlay ("Chiudi" closes, "Sfondo" is the ad itself);
// false when there is no overlay or the button does not work yet.
inline bool pressOverlay(Engine& e, const std::string& part = "Chiudi") {
  Node* n = e.find("AdOverlay/" + part);
  Button* b = n ? n->get<Button>() : nullptr;
  if (!b || !b->isInteractable()) return false;
  b->click();
  return true;
}

// Records notifications by name, in arrival order.
struct Recorder {
  std::vector<std::string> seen;
  std::vector<Connection> connections;
  std::function<void()> note(std::string name) {
    return [this, name] { seen.push_back(name); };
  }
  void watch(AdEvents& ev) {
    connections.push_back(ev.loaded.connect(note("loaded")));
    connections.push_back(ev.failedToLoad.connect([this](const AdError&) { seen.push_back("failedToLoad"); }));
    connections.push_back(ev.opening.connect(note("opening")));
    connections.push_back(ev.closed.connect(note("closed")));
    connections.push_back(ev.leavingApplication.connect(note("leavingApplication")));
  }
  void watch(VideoEvents& ev) {
    watch(static_cast<AdEvents&>(ev));
    connections.push_back(ev.started.connect(note("started")));
    connections.push_back(ev.completed.connect(note("completed")));
    connections.push_back(ev.rewarded.connect([this](const Reward&) { seen.push_back("rewarded"); }));
  }
};

}  // namespace cc::testing
