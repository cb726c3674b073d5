#include "content/orv_dynamic_grid.h"

#include "engine/app/application.h"
#include "engine/ui/ui.h"

namespace cc {

void OrvDynamicGrid::describe(Describe<OrvDynamicGrid>& d) {
  d.name("OrvDynamicGrid")
      .field("horizontalCellSize", &OrvDynamicGrid::horizontalCellSize)
      .field("horizontalGridSize", &OrvDynamicGrid::horizontalGridSize)
      .field("verticalCellSize", &OrvDynamicGrid::verticalCellSize)
      .field("verticalGridSize", &OrvDynamicGrid::verticalGridSize)
      .field("currentAspectRatio", &OrvDynamicGrid::currentAspectRatio)
      .method("UpdateGrid", &OrvDynamicGrid::UpdateGrid);
}

void OrvDynamicGrid::UpdateGrid() {
  auto& app = engine().service<Application>();
  const int width = app.screenWidth(), height = app.screenHeight();
  const bool landscape = height >= 1 && width / height >= 1;
  if (auto* grid = get<GridLayout>()) {
    grid->cellSize = landscape ? horizontalCellSize : verticalCellSize;
    grid->constraintCount = landscape ? horizontalGridSize : verticalGridSize;
  }
  if (height >= 1) currentAspectRatio = float(width / height);
}

}  // namespace cc
