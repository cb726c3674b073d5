#pragma once
// OrvDynamicGrid: switches its grid layout between a landscape and a portrait
// cell size and column (or row) count as the screen turns. A square screen
// counts as landscape. Main thread only.

#include <glm/glm.hpp>

#include "engine/engine.h"

namespace cc {

class OrvDynamicGrid : public Component {
 public:
  glm::vec2 horizontalCellSize{260, 120};
  int horizontalGridSize = 3;
  glm::vec2 verticalCellSize{180, 80};
  int verticalGridSize = 1;
  float currentAspectRatio = 0;  // width / height of the screen, in whole numbers

  void onCreate() override { UpdateGrid(); }
  void onFrame() override { UpdateGrid(); }
  void UpdateGrid();
  static void describe(Describe<OrvDynamicGrid>& d);
};

}  // namespace cc
