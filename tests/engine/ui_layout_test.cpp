#include <gtest/gtest.h>

#include "engine/ui/text_fit.h"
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

// A card across the top of a pixel canvas stacking two fitted labels: what a
// layout found once must be found anew after each thing it depends on changes.
struct FittedCard {
  TestGame g;
  Engine& e = g.engine();
  Node& canvas = makeCanvas(e);
  Node& card = e.createNode("Card", &canvas);
  LinearLayout& layout = card.add<LinearLayout>();
  std::vector<Node*> labels;

  FittedCard() {
    g->service<UIScreen>().size = {1000, 800};
    canvas.get<Canvas>()->scaleWithScreen = false;
    auto& r = card.add<UIRect>();
    r.anchorMin = {0, 1};
    r.anchorMax = r.pivot = {1, 1};
    r.sizeDelta = {-20, 0};  // 10 px free on each side
    layout.controlChildSize = true;
    layout.resizeToFit = true;
    label(card, "Titolo");
    label(card, "uno due tre");
  }
  Node& label(Node& parent, std::string text) {
    Node& n = makeRect(e, parent, "Label" + std::to_string(labels.size()), {0, 0}, {100, 10});
    auto& t = n.add<Text>();
    t.text = std::move(text);
    t.fontSize = 20;
    n.add<TextFit>();
    labels.push_back(&n);
    return n;
  }
  void settle() { g.frames(3); }
  glm::vec2 size(const Node& n) const { return n.get<UIRect>()->size(); }
  float linesHigh(const Node& n) const {
    const float px = 20 * e.service<UIScreen>().textScale;
    return float(estimatedLines(n.get<Text>()->text, px, false, size(n).x)) * lineHeight(px);
  }
};

TEST(LayoutFollowsChanges, TextTextSizeWindowAndTreeEachLayOutAnew) {
  FittedCard s;
  s.settle();
  Node& second = *s.labels[1];
  ASSERT_EQ(s.size(second), glm::vec2(980, lineHeight(20)));
  ASSERT_EQ(s.size(s.card).y, 2 * lineHeight(20));
  const auto bottomOf = [&](const Node& n) { return n.get<UIRect>()->canvasRect().y; };

  std::string longText;
  for (int i = 0; i < 30; ++i) longText += "parola ";
  second.get<Text>()->text = longText;
  s.settle();
  const float tall = s.linesHigh(second);
  EXPECT_GT(tall, 2 * lineHeight(20));
  EXPECT_EQ(s.size(second).y, tall);
  EXPECT_EQ(s.size(s.card).y, lineHeight(20) + tall);

  s.e.service<UIScreen>().textScale = 1.5f;
  s.settle();
  EXPECT_GT(s.size(second).y, tall);
  EXPECT_EQ(s.size(second).y, s.linesHigh(second));
  EXPECT_EQ(s.size(s.card).y, s.size(*s.labels[0]).y + s.size(second).y);

  const float before = s.size(second).y;
  s.e.service<UIScreen>().size = {400, 800};  // a narrower window wraps into more lines
  s.settle();
  EXPECT_EQ(s.size(second).x, 380);
  EXPECT_GT(s.size(second).y, before);
  EXPECT_EQ(s.size(second).y, s.linesHigh(second));
  EXPECT_EQ(s.size(s.card).y, s.size(*s.labels[0]).y + s.size(second).y);

  Node& added = s.label(s.card, "in fondo");
  s.settle();
  EXPECT_EQ(s.size(added), glm::vec2(380, lineHeight(30)));
  EXPECT_EQ(bottomOf(added), 800 - s.size(s.card).y);
  EXPECT_EQ(s.size(s.card).y, s.size(*s.labels[0]).y + s.size(second).y + lineHeight(30));

  const float withAll = s.size(s.card).y;
  second.setParent(&s.canvas);  // moved out of the card: the card closes up
  s.settle();
  EXPECT_EQ(s.size(s.card).y, withAll - s.size(second).y);
  EXPECT_EQ(bottomOf(added), 800 - s.size(s.card).y);
}

}  // namespace
}  // namespace cc::testing
