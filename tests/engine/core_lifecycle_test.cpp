// Callback order, start before the first frame, deferred destroy, the error boundary.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/testing/test_game.h"

using namespace cc;
using cc::testing::TestGame;

namespace {

struct Recorder : Component {
  std::vector<std::string>* out = nullptr;
  std::string id = "r";
  void rec(const char* what) {
    if (out) out->push_back(id + ":" + what);
  }
  void onCreate() override { rec("create"); }
  void onEnable() override { rec("enable"); }
  void onStart() override { rec("start"); }
  void onPhysicsStep() override { rec("physics"); }
  void onFrame() override { rec("frame"); }
  void onLateFrame() override { rec("late"); }
  void onDisable() override { rec("disable"); }
  void onDestroy() override { rec("destroy"); }
};

struct Thrower : Component {
  int frames = 0;
  void onFrame() override {
    ++frames;
    throw std::runtime_error("boom");
  }
};

struct Counter : Component {
  int frames = 0;
  void onFrame() override { ++frames; }
};

}  // namespace

TEST(Lifecycle, CallbacksRunInFrameOrder) {
  std::vector<std::string> log;  // outlives the game: teardown still records
  TestGame g;
  g.loadScene("s", [&](Engine& e) {
    auto& r = e.createNode("A").add<Recorder>();
    r.out = &log;  // set after add: creation waits until the scene is built
  });
  EXPECT_EQ(log, (std::vector<std::string>{"r:create", "r:enable"}));
  log.clear();
  g.frames(1, 0.02);  // exactly one physics step
  EXPECT_EQ(log, (std::vector<std::string>{"r:start", "r:physics", "r:frame", "r:late"}));
  log.clear();
  g.frames(1, 0.05);  // two physics steps, then the frame
  EXPECT_EQ(log, (std::vector<std::string>{"r:physics", "r:physics", "r:frame", "r:late"}));
}

TEST(Lifecycle, ComponentMadeDuringAFrameStartsTheNextFrame) {
  std::vector<std::string> log;  // outlives the game: teardown still records
  TestGame g;
  struct Spawner : Component {
    std::vector<std::string>* out;
    bool done = false;
    void onFrame() override {
      if (done) return;
      done = true;
      auto& r = engine().createNode("B").add<Recorder>();
      r.id = "b";
      r.out = out;
    }
  };
  g.loadScene("s", [&](Engine& e) { e.createNode("A").add<Spawner>().out = &log; });
  g.frames(1, 0.01);
  // Made at runtime: created and enabled inside add() (before `out` was set); no frame call yet.
  EXPECT_TRUE(log.empty());
  log.clear();
  g.frames(1, 0.01);
  EXPECT_EQ(log.front(), "b:start");
}

TEST(Lifecycle, DeactivatingDisablesAndStartWaitsForActivation) {
  std::vector<std::string> log;  // outlives the game: teardown still records
  TestGame g;
  Node* parent = nullptr;
  g.loadScene("s", [&](Engine& e) {
    parent = &e.createNode("P");
    parent->setActive(false);
    e.createNode("C", parent).add<Recorder>().out = &log;
  });
  g.frames(2);
  EXPECT_TRUE(log.empty());  // never active: not even created
  parent->setActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"r:create", "r:enable"}));
  g.frames(1);
  parent->setActive(false);
  EXPECT_EQ(log.back(), "r:disable");
  log.clear();
  g.frames(3);
  EXPECT_TRUE(log.empty());
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
  std::vector<std::string> log;  // outlives the game: teardown still records
  TestGame g;
  Ref<Node> victim;
  struct Killer : Component {
    Ref<Node> target;
    bool seenAlive = false;
    void onFrame() override {
      if (!target) return;
      engine().destroy(*target);
      seenAlive = bool(target);  // still there until the frame ends
    }
  };
  Killer* killer = nullptr;
  g.loadScene("s", [&](Engine& e) {
    Node& v = e.createNode("V");
    v.add<Recorder>().out = &log;
    e.createNode("V/child", &v);
    victim = v;
    killer = &e.createNode("K").add<Killer>();
    killer->target = victim;
  });
  g.frames(1);
  EXPECT_TRUE(killer->seenAlive);
  EXPECT_FALSE(victim);
  EXPECT_EQ(log.back(), "r:destroy");
  EXPECT_EQ(log[log.size() - 2], "r:disable");
  EXPECT_EQ(g->find("V"), nullptr);
  EXPECT_THROW((void)victim->name(), NullHandle);
}

TEST(Lifecycle, AnExceptionIsLoggedAndTheFrameGoesOn) {
  TestGame g;
  Thrower* t = nullptr;
  Counter* c = nullptr;
  g.loadScene("s", [&](Engine& e) {
    t = &e.createNode("Bad").add<Thrower>();
    c = &e.createNode("Good").add<Counter>();
  });
  g.frames(3);
  EXPECT_EQ(t->frames, 3);
  EXPECT_EQ(c->frames, 3);
  EXPECT_EQ(g.log().count("on 'Bad': boom"), 3u);
  EXPECT_TRUE(g.loggedError("Thrower on 'Bad': boom"));
}

TEST(Lifecycle, DisabledComponentGetsNoFrames) {
  TestGame g;
  Counter* c = nullptr;
  g.loadScene("s", [&](Engine& e) { c = &e.createNode("A").add<Counter>(); });
  g.frames(2);
  c->setEnabled(false);
  g.frames(2);
  c->setEnabled(true);
  g.frames(1);
  EXPECT_EQ(c->frames, 3);
}

namespace {
// Makes objects from its own teardown callbacks: a component on its own node,
// a sibling under its parent.
struct Mourner : Component {
  bool addOnOwnNode = false, addSibling = false;
  void onDestroy() override {
    if (addOnOwnNode)
      for (int i = 0; i < 8; ++i) node().add<Counter>();  // enough to move the node's list
    if (addSibling && node().parent())
      for (int i = 0; i < 8; ++i) engine().createNode("late", node().parent()).add<Counter>();
  }
};
}  // namespace

TEST(Lifecycle, ObjectsMadeWhileTheirNodeIsTornDownGoWithIt) {
  for (bool own : {true, false}) {
    SCOPED_TRACE(own ? "component on its own node" : "sibling under the parent");
    TestGame g;
    Ref<Node> parent;
    g.loadScene("s", [&](Engine& e) {
      Node& p = e.createNode("P");
      parent = p;
      auto& m = e.createNode("C", &p).add<Mourner>();
      (own ? m.addOnOwnNode : m.addSibling) = true;
    });
    g.frames(1);
    g->destroy(*parent);
    g.frames(3);  // nothing made during the teardown may be left in the engine's lists
    EXPECT_FALSE(parent);
    EXPECT_TRUE(g->findComponents<Counter>().empty());
  }
}

TEST(Lifecycle, DisablingItselfInOnStartStopsFrames) {
  TestGame g;
  struct Shy : Counter {
    int starts = 0;
    void onStart() override {
      ++starts;
      setEnabled(false);
    }
  };
  Shy* s = nullptr;
  g.loadScene("s", [&](Engine& e) { s = &e.createNode("A").add<Shy>(); });
  g.frames(2);
  EXPECT_EQ(s->frames, 0);
  s->setEnabled(true);
  g.frames(2);
  EXPECT_EQ(s->starts, 1);  // started once, whatever the toggling
  EXPECT_EQ(s->frames, 2);
}

TEST(Lifecycle, PhysicsStepsAreFixedStepsOfScaledTime) {
  struct Stepper : Component {
    int steps = 0;
    double seen = 0;
    void onPhysicsStep() override {
      ++steps;
      seen = engine().time().delta();
    }
  };
  TestGame g;
  Stepper* s = nullptr;
  g.loadScene("s", [&](Engine& e) { s = &e.createNode("S").add<Stepper>(); });
  g.frames(1, 0.0);
  g->time().setScale(0.5);
  g.frames(50, 0.02);  // one real second: half a second of game time, 25 steps of 0.02 s
  EXPECT_EQ(s->steps, 25);
  EXPECT_DOUBLE_EQ(s->seen, 0.02);
  g->time().setScale(0);
  g.frames(50, 0.02);
  EXPECT_EQ(s->steps, 25);
}

// Work for after the first frame: at once without a window; held in order by a
// window's engine until its first frame is presented, or until it goes; an
// exception is logged under its name and the rest still runs.
TEST(Lifecycle, WorkAfterTheFirstFrameWaitsOnlyWhenHeld) {
  cc::testing::TempDir dir;
  std::vector<std::string> done;
  auto capture = std::make_shared<CaptureSink>();
  {
    EngineOptions o;
    o.dataDir = dir.path();
    Engine e(o);
    e.afterFirstFrame("a", [&] { done.push_back("a"); });
    EXPECT_EQ(done, std::vector<std::string>{"a"});
  }
  done.clear();
  {
    EngineOptions o;
    o.dataDir = dir.path();
    o.holdUntilFirstFrame = true;
    Engine e(o);
    e.log().addSink(capture);
    e.afterFirstFrame("a", [&] { done.push_back("a"); });
    e.afterFirstFrame("boom", [] { throw std::runtime_error("disk full"); });
    e.afterFirstFrame("b", [&] {
      done.push_back("b");
      e.afterFirstFrame("c", [&] { done.push_back("c"); });  // held work that holds more: it runs at once
    });
    EXPECT_TRUE(done.empty());
    e.firstFramePresented();
    EXPECT_EQ(done, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(capture->contains(LogLevel::Error, "boom"));
    e.firstFramePresented();
    EXPECT_EQ(done.size(), 3u);
  }
  done.clear();
  {
    EngineOptions o;
    o.dataDir = dir.path();
    o.holdUntilFirstFrame = true;
    Engine e(o);
    e.afterFirstFrame("a", [&] { done.push_back("a"); });
  }
  EXPECT_EQ(done, std::vector<std::string>{"a"});  // no frame was ever presented: done as the engine goes
}
