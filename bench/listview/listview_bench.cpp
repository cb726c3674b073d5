// The virtualized list scrolled from top to bottom, one drag per frame, with
// 1,000 and with 1,000,000 models in the same run: the live views stay the
// same and so should the time per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"
#include "listview/listview.h"

using namespace cc;

namespace {

struct NumberView : UIListItemView<int> {
  Ref<Text> label;
  void Refresh() override {
    if (Text* t = label.get()) t->text = std::to_string(model);
  }
  static void describe(Describe<NumberView>& d) {
    d.inherit<UIListItemView<int>>().name("NumberView").field("label", &NumberView::label);
  }
};
struct NumberList : VirtualizedUIListController<int, NumberView> {
  static void describe(Describe<NumberList>& d) { d.inherit<VirtualizedUIListController<int, NumberView>>(); }
};

constexpr float kDragPerFrame = 550;  // five rows of 100 + 10

struct Result {
  double nsPerFrame = 0;
  long frames = 0;
  size_t minViews = SIZE_MAX, maxViews = 0, minObjects = SIZE_MAX, maxObjects = 0;
};

// Scrolls a list of `models` rows from top to bottom, and again from the top
// until `frames` frames ran (0: once); only the scrolling frames are timed.
Result scrollTopToBottom(int models, long frames = 0) {
  cc::testing::TestGame g;
  NumberList* list = nullptr;
  ScrollView* scroll = nullptr;
  g.loadScene("bench", [&](Engine& e) {
    Node& canvas = e.createNode("Canvas");
    canvas.add<Canvas>();
    Node& viewport = e.createNode("Scroll", &canvas);
    UIRect& vr = viewport.add<UIRect>();
    vr.sizeDelta = {800, 860};
    scroll = &viewport.add<ScrollView>();
    scroll->horizontal = false;
    scroll->inertia = false;
    Node& content = e.createNode("Content", &viewport);
    UIRect& cr = content.add<UIRect>();
    cr.anchorMin = {0, 1}, cr.anchorMax = {1, 1}, cr.pivot = {0.5f, 1}, cr.sizeDelta = {0, 0};
    scroll->content = content;
    Node& row = e.createNode("Row", &content);
    row.add<UIRect>().sizeDelta = {760, 100};
    Node& text = e.createNode("Label", &row);
    text.add<UIRect>();
    NumberView& view = row.add<NumberView>();
    view.label = &text.add<Text>();
    row.setActive(false);
    list = &content.add<NumberList>();
    list->itemViewTemplate = &view;
    list->container = &vr;
    list->horizontalAlign = NumberList::HorizontalAlign::Middle;
    list->maxPoolSize = 4;
  });
  std::vector<int> data(static_cast<size_t>(models));
  std::iota(data.begin(), data.end(), 0);
  list->SetData(data);
  g.frames(2);

  Result r;
  std::chrono::steady_clock::duration spent{};
  Node& content = list->node();
  const long limit = frames > 0 ? frames : LONG_MAX;
  for (;;) {
    auto start = std::chrono::steady_clock::now();
    while (r.frames < limit && scroll->verticalNormalizedPosition() > 0) {
      scroll->dragBy({0, kDragPerFrame});
      g.frames(1);
      ++r.frames;
      r.minViews = std::min(r.minViews, list->itemViews.size());
      r.maxViews = std::max(r.maxViews, list->itemViews.size());
      r.minObjects = std::min(r.minObjects, content.childCount());
      r.maxObjects = std::max(r.maxObjects, content.childCount());
    }
    spent += std::chrono::steady_clock::now() - start;
    if (frames <= 0 || r.frames >= limit) break;
    // Back to the top, untimed: new data starts the window at the first model.
    scroll->setVerticalNormalizedPosition(1);
    list->SetData(data);
    g.frames(1);
  }
  r.nsPerFrame = double(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count()) / double(r.frames);
  return r;
}

void VirtualizedScrollTopToBottom(benchmark::State& state) {
  Result small, large;
  for (auto _ : state) {
    large = scrollTopToBottom(1000000);             // one pass, top to bottom
    small = scrollTopToBottom(1000, large.frames);  // as many frames, pass after pass
  }
  state.counters["ns_per_frame_1k"] = small.nsPerFrame;
  state.counters["ns_per_frame_1M"] = large.nsPerFrame;
  state.counters["ratio_1M_to_1k"] = large.nsPerFrame / small.nsPerFrame;
  state.counters["live_views_1M"] = double(large.maxViews);
  state.counters["frames"] = double(large.frames);
  std::printf("time per frame: 1,000 models %.0f ns, 1,000,000 models %.0f ns, ratio %.2f (limit 1.50)\n",
              small.nsPerFrame, large.nsPerFrame, large.nsPerFrame / small.nsPerFrame);
  std::printf("live views: 1,000 models %zu..%zu, 1,000,000 models %zu..%zu; view objects %zu..%zu and %zu..%zu\n",
              small.minViews, small.maxViews, large.minViews, large.maxViews, small.minObjects, small.maxObjects,
              large.minObjects, large.maxObjects);
  if (large.minViews != large.maxViews || large.maxViews != small.maxViews || large.maxObjects != large.minObjects)
    state.SkipWithError("the number of live views changed while scrolling");
  if (large.nsPerFrame > 1.5 * small.nsPerFrame) state.SkipWithError("1,000,000 models cost more than 1.5x per frame");
}
BENCHMARK(VirtualizedScrollTopToBottom)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
