// Frame-call dispatch against a plain loop of virtual calls, a named message,
// and copying a 1,000-object subtree.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/testing/test_game.h"
#include "plain_objects.h"

using namespace cc;

namespace {

constexpr int kComponents = 10000;

struct Spinner : Component {
  float angle = 0;
  void onFrame() override { angle += 0.5f; }
  void Spin() { angle += 1.0f; }
  static void describe(Describe<Spinner>& d) { d.field("angle", &Spinner::angle).method("Spin", &Spinner::Spin); }
};

void PlainVirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainBase>> objects;
  for (int i = 0; i < kComponents; ++i) objects.push_back(makePlainSpinner());
  for (auto _ : state) {
    for (auto& o : objects) o->onFrame();
    benchmark::ClobberMemory();
  }
  state.counters["per_component_ns"] = benchmark::Counter(
      double(kComponents), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(PlainVirtualLoop);

// One engine frame over 10,000 live components with nothing else to do. The
// frame's fixed costs (time, dispatcher, physics accumulator) are included.
void EngineFrameDispatch(benchmark::State& state) {
  cc::testing::TestGame g;
  g.loadScene("bench", [](Engine& e) {
    for (int i = 0; i < kComponents; ++i) e.createNode("n").add<Spinner>();
  });
  g.frames(1, 0.0);
  for (auto _ : state) {
    g.engine().frame();  // the manual clock stands still: no physics steps
    benchmark::ClobberMemory();
  }
  state.counters["per_component_ns"] = benchmark::Counter(
      double(kComponents), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(EngineFrameDispatch);

void NamedMessage(benchmark::State& state) {
  cc::testing::TestGame g;
  Node* n = nullptr;
  g.loadScene("bench", [&](Engine& e) {
    n = &e.createNode("n");
    n->add<Spinner>();
  });
  for (auto _ : state) benchmark::DoNotOptimize(n->send("Spin"));
}
BENCHMARK(NamedMessage);

void CopySubtree1000(benchmark::State& state) {
  cc::testing::TestGame g;
  Node* root = nullptr;
  g.loadScene("bench", [&](Engine& e) {
    root = &e.createNode("root");
    root->setActive(false);  // copies stay inactive: measures the copy, not callbacks
    for (int i = 0; i < 99; ++i) {
      Node& row = e.createNode("row", root);
      for (int j = 0; j < 9; ++j) e.createNode("cell", &row).add<Spinner>();
    }
  });
  for (auto _ : state) {
    Node& c = g->copy(*root);
    state.PauseTiming();
    g->destroy(c);
    g.frames(1, 0.0);
    state.ResumeTiming();
  }
}
BENCHMARK(CopySubtree1000)->Unit(benchmark::kMicrosecond);

}  // namespace
