#pragma once
// CursorTexture: picks the pointer's image every frame. Over a collider
// tagged "OutlineHover" (seen through the main camera) it is the attack
// image whatever the buttons; otherwise the select image while "Fire1" is
// held, the attack image while "Fire2" is held, else the plain one. The image
// goes to the window through the engine's Display (the system pointer on the
// desktop, a recorded image headless). Main thread only.

#include <glm/glm.hpp>
#include <optional>

#include "engine/engine.h"
#include "engine/media/media.h"
#include "engine/physics/physics.h"

namespace cc {

class CursorTexture : public Component {
 public:
  Picture cursorTexture;
  Picture attackTexture;
  Picture selectTexture;
  glm::vec2 mouse{0.0f};  // kept for the scenes; nothing reads it
  int cursorMode = 0;     // 0 automatic, 1 drawn by the game
  glm::vec2 hotSpot{0.0f};
  bool selectActive = false;
  bool moveActive = false;
  std::optional<RayHit> hit;

  void onFrame() override;
  static void describe(Describe<CursorTexture>& d);

  // Makes `image` the pointer's image when it is one of the three settings.
  void toggleMouse(const Picture& image);
};

}  // namespace cc
