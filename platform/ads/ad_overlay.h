#pragma once
// What the stand-in ad network puts on screen: the full-screen overlay of a
// shown interstitial or video (a card with "Pubblicità", the network's name, a
// countdown and a close button, over a dimmed game) and
// a banner strip. Both are UI nodes that survive scene loads, drawn above the
// game's canvases. The overlay counts down in real time, so a paused game
// does not stop an ad. Main thread only.

#include <functional>
#include <string_view>

#include "engine/component.h"
#include "engine/node.h"
#include "platform/ads/ad_sdk.h"

namespace cc {

class Button;
class Text;

// Who the stand-in network says it is, on every ad it shows.
inline constexpr std::string_view kStandInNetworkName = "Rete pubblicitaria di prova";

// Canvas sort order of ads: above every canvas of the game.
inline constexpr int kAdSortOrder = 30000;

class AdOverlay : public Component {
 public:
  struct Callbacks {
    std::function<void()> ended;    // the countdown reached 0
    std::function<void()> closed;   // the close button was pressed
    std::function<void()> clicked;  // the ad itself was pressed
  };

  // Covers the screen for `seconds`. With lockClose, the close button works
  // only once the countdown is over; otherwise it works at once.
  static AdOverlay& open(Engine& engine, double seconds, bool lockClose, Callbacks callbacks);
  // A banner strip of the given size at the given position.
  static Node& openBanner(Engine& engine, AdSize size, AdPosition position);

  double remaining() const { return remaining_; }
  bool closeWorks() const;
  // Takes the overlay off the screen without reporting anything.
  void dismiss();

  void onFrame() override;

 private:
  void finishCountdown();

  Callbacks callbacks_;
  double remaining_ = 0;
  bool lockClose_ = false;
  bool ended_ = false;
  Ref<Text> countdown_;
  Ref<Button> close_;
};

}  // namespace cc
