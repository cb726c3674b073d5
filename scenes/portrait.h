#pragma once
// Screens in a portrait window: a screen's canvas laid out on a 1080x1920
// reference while the window is taller than wide, and the places its nodes
// take there (engine/ui/ui.h PortraitPlace). A screen built without these shows
// its landscape layout scaled to fit. Main thread only; for scene builders.

#include <string_view>

#include "scenes/ui_build.h"

namespace cc::build {

inline constexpr glm::vec2 kPortraitReference{1080.0f, 1920.0f};

// Lays the canvas on `canvas` out on the portrait reference in a window taller than wide.
void portraitCanvas(Node& canvas);
// Where `n` goes while its canvas is portrait (kStretch: it fills its parent);
// `scale` is its scale there (0: as it is).
PortraitPlace& portrait(Node& n, const Place& p, float scale = 0);
// A column `width` wide, centred, from `bottom` above its parent's bottom edge
// to `top` below its top edge: it grows with a taller screen.
PortraitPlace& portraitColumn(Node& n, float width, float bottom, float top);
// The same for the node at `path` below `root`; nothing when there is none.
void portrait(Node& root, std::string_view path, const Place& p, float scale = 0);

// Shows its node's text in one shape of the window only: a text that the
// other shape has no room for.
class ShownIn : public Component {
 public:
  bool landscape = true, portrait = true;
  void onLateFrame() override;
  static void describe(Describe<ShownIn>& d);
};

}  // namespace cc::build
