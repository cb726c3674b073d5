#include <gtest/gtest.h>

#include "ui_test_scene.h"

namespace cc::testing {
namespace {

// A canvas in screen pixels with a grid that fills it and ten 100 x 100 cells.
struct GridScene {
  TestGame g;
  Engine& e = g.engine();
  Node& canvas = makeCanvas(e);
  Node& gridNode = e.createNode("Grid", &canvas);
  GridLayout& grid = gridNode.add<GridLayout>();
  std::vector<Node*> cells;

  GridScene() {
    canvas.get<Canvas>()->scaleWithScreen = false;
    auto& r = gridNode.add<UIRect>();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.sizeDelta = {0, 0};
    grid.cellSize = {100, 100};
    grid.spacing = {10, 10};
    for (int i = 0; i < 10; ++i) cells.push_back(&makeRect(e, gridNode, "Cell" + std::to_string(i), {0, 0}, {30, 30}));
  }
  Rect cell(int i) const { return cells[size_t(i)]->get<UIRect>()->canvasRect(); }
};

TEST(GridLayout, FlexibleGridFillsRowsForTheScreenSize) {
  struct Size {
    glm::ivec2 screen;
    int columns;
    Rect seventh;  // the cell of child 7
  };
  for (const Size& size : {Size{{1920, 1080}, 17, {770, 980, 100, 100}}, Size{{600, 1000}, 5, {220, 790, 100, 100}}}) {
    SCOPED_TRACE(size.columns);
    GridScene s;
    s.g->service<UIScreen>().size = size.screen;
    s.g.frames(1);  // layouts run in the late frame
    EXPECT_EQ(s.grid.columns(), size.columns);
    EXPECT_EQ(s.cell(7), size.seventh);
    EXPECT_EQ(s.cell(0), (Rect{0, float(size.screen.y) - 100, 100, 100}));
  }
}

TEST(GridLayout, FixedCountsSkipHiddenChildrenAndCanSizeTheGrid) {
  GridScene s;
  s.grid.constraint = GridLayout::Constraint::FixedColumnCount;
  s.grid.constraintCount = 3;
  s.grid.padding = {5, 0, 20, 0};
  s.cells[1]->setActive(false);  // hidden children leave no gap
  s.grid.layout();
  EXPECT_EQ(s.cell(2), (Rect{115, 1080 - 20 - 100, 100, 100}));
  EXPECT_EQ(s.cell(4), (Rect{5, 1080 - 20 - 210, 100, 100}));

  s.grid.constraint = GridLayout::Constraint::FixedRowCount;
  s.grid.constraintCount = 2;  // 9 cells in 2 rows: 5 columns
  s.grid.layout();
  EXPECT_EQ(s.grid.columns(), 5);
  EXPECT_EQ(s.cell(6).y, 1080 - 20 - 210);

  auto& r = *s.gridNode.get<UIRect>();
  r.anchorMin = r.anchorMax = r.pivot = {0, 1};
  s.grid.constraint = GridLayout::Constraint::FixedColumnCount;
  s.grid.constraintCount = 4;
  s.grid.resizeToFit = true;
  s.grid.layout();  // 9 cells, 4 across: 3 rows
  EXPECT_EQ(r.size(), glm::vec2(5 + 4 * 100 + 3 * 10, 20 + 3 * 100 + 2 * 10));
}

TEST(LinearLayout, StacksChildrenAlongItsDirection) {
  TestGame g;
  Engine& e = g.engine();
  Node& canvas = makeCanvas(e);
  Node& list = e.createNode("List", &canvas);
  auto& r = list.add<UIRect>();
  r.anchorMin = r.anchorMax = r.pivot = {0, 1};
  r.sizeDelta = {300, 400};
  auto& layout = list.add<LinearLayout>();
  layout.spacing = 5;
  layout.padding = {4, 6, 10, 10};
  Node& a = makeRect(e, list, "A", {0, 0}, {100, 50});
  Node& b = makeRect(e, list, "B", {0, 0}, {120, 30});
  Node& c = makeRect(e, list, "C", {0, 0}, {80, 20});
  auto local = [](Node& n) { return n.get<UIRect>()->localRect(); };

  layout.layout();
  EXPECT_EQ(local(a), (Rect{4, -60, 100, 50}));
  EXPECT_EQ(local(b), (Rect{4, -95, 120, 30}));
  EXPECT_EQ(local(c), (Rect{4, -120, 80, 20}));

  layout.controlChildSize = true;
  layout.resizeToFit = true;
  layout.layout();
  EXPECT_EQ(local(b), (Rect{4, -95, 290, 30}));
  EXPECT_EQ(r.size(), glm::vec2(300, 10 + 50 + 5 + 30 + 5 + 20 + 10));

  layout.direction = LinearLayout::Direction::Horizontal;
  layout.controlChildSize = false;
  layout.layout();
  EXPECT_EQ(local(a).x, 4);
  EXPECT_EQ(local(b).x, 4 + 290 + 5);  // widths from the vertical pass stay
  EXPECT_EQ(local(b).y, -10 - 30);
  EXPECT_EQ(r.size().x, 4 + 290 * 3 + 5 * 2 + 6);
}

}  // namespace
}  // namespace cc::testing
