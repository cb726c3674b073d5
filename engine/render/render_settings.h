#pragma once
// Settings of the 3D drawing that are not any one object's: the ambient
// light, linear fog and the shadow map. One per engine
// (engine.service<RenderSettings>()); main thread only.

#include "engine/color.h"

namespace cc {

struct RenderSettings {
  Color ambient{0.30f, 0.32f, 0.38f, 1.0f};  // added to every lit surface
  bool fog = true;
  Color fogColor{0.53f, 0.71f, 0.86f, 1.0f};
  float fogStart = 40.0f;  // distance from the camera where fog begins
  float fogEnd = 160.0f;   // and where it hides everything
  bool shadows = true;
  int shadowMapSize = 2048;      // texels along a side
  float shadowDistance = 60.0f;  // shadows are drawn up to this far from the camera
  // Only what the camera's view holds is drawn (the shadow pass still sees the rest).
  bool culling = true;
  // Static renderers' shadows are drawn once into a kept map; each frame only the moving ones are added.
  bool keepStaticShadows = true;
};

}  // namespace cc
