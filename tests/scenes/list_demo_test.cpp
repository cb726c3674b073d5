// The list demo scene: 10,000 rows with a dozen live views, scrolled by
// dragging, a row tapped through the canvas.
#include "scenes/list_demo.h"

#include <gtest/gtest.h>

#include "engine/testing/test_game.h"

using namespace cc;

TEST(ListDemoScene, ScrollsTenThousandRowsWithAFewViewsAndTapsOne) {
  cc::testing::TestGame g;
  ListDemoList* list = nullptr;
  g.loadScene("list demo", [&](Engine& e) { list = &buildListDemoScene(e); });
  g.frames(2);
  EXPECT_EQ(list->Count(), kListDemoRows);
  EXPECT_EQ(list->itemViews.size(), 10u);  // 860 / 100 = 8 fit, plus two

  ScrollView* scroll = g->find("Canvas/Scroll")->get<ScrollView>();
  scroll->inertia = false;
  for (int i = 0; i < 50; ++i) {
    scroll->dragBy({0, 2000});
    g.frames(1);
  }
  EXPECT_EQ(list->itemViews.size(), 10u);
  EXPECT_GT(list->startIndex, 900);
  scroll->setVerticalNormalizedPosition(0);  // the very end
  g.frames(1);
  EXPECT_EQ(list->startIndex, kListDemoRows - 10);
  EXPECT_EQ(list->itemViews.back()->label->text, "Elemento 10000");

  // The second view from the end lies inside the viewport; tap it through the canvas.
  Node& row = (*std::next(list->itemViews.rbegin()))->node();
  int model = row.get<ListDemoItemView>()->Model();
  EventSystem::current(g.engine())->tap(screenCenterOf(row));
  EXPECT_EQ(list->selectedModel, model);
  EXPECT_TRUE(row.get<ListDemoItemView>()->IsSelected());
  EXPECT_EQ(g->find("Canvas/Choice")->get<Text>()->text, "Hai scelto: Elemento " + std::to_string(model + 1));
}
