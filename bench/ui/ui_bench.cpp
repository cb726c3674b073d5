// Hit testing and drawing a canvas of 1,000 labelled buttons.
#include <benchmark/benchmark.h>

#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"

namespace {

using namespace cc;

// 40 x 25 buttons of 40 x 36 units, each with a label, covering a 1920 x 1080 canvas.
struct ButtonWall {
  testing::TestGame g;
  EventSystem* events = nullptr;
  int clicks = 0;

  ButtonWall() {
    Engine& e = g.engine();
    Node& canvas = e.createNode("Canvas");
    canvas.add<Canvas>();
    events = &e.createNode("EventSystem").add<EventSystem>();
    for (int i = 0; i < 1000; ++i) {
      Node& b = e.createNode("Button" + std::to_string(i), &canvas);
      auto& r = b.add<UIRect>();
      r.anchorMin = r.anchorMax = r.pivot = {0, 0};
      r.anchoredPosition = {float(i % 40) * 48, float(i / 40) * 43};
      r.sizeDelta = {40, 36};
      b.add<Image>();
      b.add<Button>().addListener([this] { ++clicks; });
      Node& label = e.createNode("Text", &b);
      auto& lr = label.add<UIRect>();
      lr.anchorMin = {0, 0};
      lr.anchorMax = {1, 1};
      lr.sizeDelta = {0, 0};
      label.add<Text>().text = std::to_string(i);
    }
    g.frames(1);
  }
};

void BM_HitTest1000Buttons(benchmark::State& state) {
  ButtonWall wall;
  float x = 0;
  for (auto _ : state) {
    x = x > 1900 ? 3 : x + 37;  // walk over buttons and the gaps between them
    benchmark::DoNotOptimize(wall.events->hitTest({x, 540}));
  }
}
BENCHMARK(BM_HitTest1000Buttons);

void BM_Tap1000Buttons(benchmark::State& state) {
  ButtonWall wall;
  for (auto _ : state) wall.events->tap({500, 500});
  state.counters["clicks"] = double(wall.clicks);
}
BENCHMARK(BM_Tap1000Buttons);

void BM_DrawList1000Buttons(benchmark::State& state) {
  ButtonWall wall;
  auto& screen = wall.g->service<UIScreen>();
  for (auto _ : state) benchmark::DoNotOptimize(screen.buildDrawList(wall.g.engine()));
}
BENCHMARK(BM_DrawList1000Buttons);

}  // namespace

namespace {
// A whole frame: every button tints itself in the late frame.
void BM_Frame1000Buttons(benchmark::State& state) {
  ButtonWall wall;
  for (auto _ : state) wall.g.frames(1);
}
BENCHMARK(BM_Frame1000Buttons);
}  // namespace
