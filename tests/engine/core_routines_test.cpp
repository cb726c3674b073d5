// Routine waits, stopping, delayed calls, messages and the dispatcher.
#include <gtest/gtest.h>

#include <thread>

#include "engine/engine.h"
#include "engine/testing/test_game.h"

using namespace cc;
using cc::testing::TestGame;

namespace {

struct Host : Component {
  std::vector<std::string> steps;
  int calls = 0;
  std::string lastArg;

  Routine waits() {
    steps.push_back("begin");
    co_await Seconds{0.5};
    steps.push_back("after 0.5s");
    co_await NextFrame{};
    steps.push_back("next frame");
    co_await NextPhysicsStep{};
    steps.push_back("physics");
    co_await RealSeconds{1.0};
    steps.push_back("real 1s");
  }
  Routine forever() {
    for (;;) {
      steps.push_back("tick");
      co_await NextFrame{};
    }
  }
  Routine failing() {
    co_await NextFrame{};
    throw std::runtime_error("routine failed");
  }
  void Ping() { ++calls; }
  void Named(std::string s) { lastArg = s; }
  Routine Later() {
    steps.push_back("later begins");
    co_await Seconds{0.1};
    steps.push_back("later ends");
  }
  static void describe(Describe<Host>& d) {
    d.name("Host").method("Ping", &Host::Ping).method("Named", &Host::Named).method("Later", &Host::Later);
  }
};

struct Other : Component {
  int pings = 0;
  void Ping() { ++pings; }
  static void describe(Describe<Other>& d) { d.method("Ping", &Other::Ping); }
};

// Starts a zero-second wait and a zero-second call from inside a frame, before
// the frame's own routines and calls run, and notes the frame each one ends in.
struct ZeroWaits : Component {
  uint64_t startedIn = 0, waitEndedIn = 0, callRanIn = 0;
  void onFrame() override {
    if (startedIn) return;
    startedIn = engine().time().frameCount();
    startRoutine(wait());
    callLater("Call", 0);
  }
  Routine wait() {
    co_await Seconds{0};
    waitEndedIn = engine().time().frameCount();
  }
  void Call() { callRanIn = engine().time().frameCount(); }
  static void describe(Describe<ZeroWaits>& d) { d.name("ZeroWaits").method("Call", &ZeroWaits::Call); }
};

Host* makeHost(TestGame& g) {
  Host* h = nullptr;
  g.loadScene("s", [&](Engine& e) { h = &e.createNode("H").add<Host>(); });
  g.frames(1);
  return h;
}

}  // namespace

TEST(Routines, EachWaitResumesWhenItIsOver) {
  TestGame g;
  Host* h = makeHost(g);
  h->startRoutine(h->waits());
  EXPECT_EQ(h->steps, (std::vector<std::string>{"begin"}));  // the first step runs at once
  g.frames(29);
  EXPECT_EQ(h->steps.size(), 1u);
  g.frames(1);  // 30 frames of 1/60 s
  EXPECT_EQ(h->steps.back(), "after 0.5s");
  g.frames(1);
  EXPECT_EQ(h->steps.back(), "next frame");
  g.frames(1, 0.005);  // no physics step in this frame
  EXPECT_EQ(h->steps.back(), "next frame");
  g.frames(1, 0.02);
  EXPECT_EQ(h->steps.back(), "physics");
  g->time().setScale(0);  // real time goes on while the game is paused
  g.frames(61);
  EXPECT_EQ(h->steps.back(), "real 1s");
}

TEST(Routines, ScaledWaitsFreezeAtTimeScaleZero) {
  TestGame g;
  Host* h = makeHost(g);
  h->startRoutine(h->Later());
  g->time().setScale(0);
  g.frames(120);
  EXPECT_EQ(h->steps.back(), "later begins");
  g->time().setScale(1);
  g.seconds(0.1);
  EXPECT_EQ(h->steps.back(), "later ends");
}

TEST(Routines, AZeroSecondWaitOrCallEndsInTheNextFrameNotTheOneItStartedIn) {
  TestGame g;
  ZeroWaits* z = nullptr;
  g.loadScene("s", [&](Engine& e) { z = &e.createNode("Z").add<ZeroWaits>(); });
  g.frames(4);
  ASSERT_NE(z->startedIn, 0u);
  EXPECT_EQ(z->waitEndedIn, z->startedIn + 1);
  EXPECT_EQ(z->callRanIn, z->startedIn + 1);
}

// A stall (a debugger, a suspended laptop) counts as one longest frame of game
// time, so a timer does not jump; real time counts it whole.
TEST(Routines, ALongStallCountsAsTheLongestFrame) {
  TestGame g;
  Host* h = makeHost(g);
  h->startRoutine(h->Later());  // waits 0.1 s of game time
  const double before = g->time().now(), realBefore = g->time().realNow();
  g.frames(1, 10.0);
  EXPECT_DOUBLE_EQ(g->time().delta(), Time::kMaxDelta);
  EXPECT_DOUBLE_EQ(g->time().now() - before, Time::kMaxDelta);
  EXPECT_DOUBLE_EQ(g->time().realDelta(), 10.0);
  EXPECT_DOUBLE_EQ(g->time().realNow() - realBefore, 10.0);
  EXPECT_EQ(h->steps.back(), "later ends");

  const double from = g->time().now();
  h->startRoutine([](Host* host) -> Routine {
    co_await Seconds{1.0};
    host->steps.push_back("a second");
  }(h));
  g.frames(1, 10.0);  // a third of a second of game time: not yet
  EXPECT_NE(h->steps.back(), "a second");
  g.frames(2, 10.0);
  EXPECT_EQ(h->steps.back(), "a second");
  EXPECT_NEAR(g->time().now() - from, 3 * Time::kMaxDelta, 1e-9);
}

TEST(Routines, StopWhenDisabledDestroyedOrAsked) {
  TestGame g;
  Host* h = makeHost(g);
  auto r = h->startRoutine(h->forever());
  g.frames(2);
  EXPECT_EQ(h->steps.size(), 3u);
  h->stopRoutine(r);
  EXPECT_TRUE(r.done());
  g.frames(2);
  EXPECT_EQ(h->steps.size(), 3u);

  auto r2 = h->startRoutine(h->forever());
  h->node().setActive(false);
  EXPECT_TRUE(r2.done());
  h->node().setActive(true);
  g.frames(2);
  EXPECT_EQ(h->steps.size(), 4u);

  auto r3 = h->startRoutine(h->forever());
  g->destroy(h->node());
  g.frames(1);
  EXPECT_TRUE(r3.done());
}

TEST(Routines, AnExceptionEndsOnlyThatRoutine) {
  TestGame g;
  Host* h = makeHost(g);
  auto bad = h->startRoutine(h->failing());
  auto good = h->startRoutine(h->forever());
  g.frames(3);
  EXPECT_TRUE(bad.done());
  EXPECT_FALSE(good.done());
  EXPECT_TRUE(g.loggedError("Host on 'H': routine failed"));
}

TEST(Routines, AwaitingAnotherRoutineOrACondition) {
  TestGame g;
  Host* h = makeHost(g);
  bool flag = false;
  auto inner = h->startRoutine(h->Later());
  auto outer = [](Host* host, RoutineHandle in, bool* f) -> Routine {
    co_await in;
    host->steps.push_back("inner done");
    co_await Until{[f] { return *f; }};
    host->steps.push_back("flag seen");
  };
  h->startRoutine(outer(h, inner, &flag));
  g.seconds(0.2);
  EXPECT_EQ(h->steps.back(), "inner done");
  g.frames(5);
  EXPECT_EQ(h->steps.back(), "inner done");
  flag = true;
  g.frames(1);
  EXPECT_EQ(h->steps.back(), "flag seen");
}

TEST(DelayedCalls, RunOnceAfterTheirTimeAndCanBeCancelled) {
  TestGame g;
  Host* h = makeHost(g);
  h->callLater("Ping", 2.0);
  h->callLater("Later", 1.0);  // a routine method starts as a routine
  EXPECT_TRUE(h->isCallPending("Ping"));
  g.seconds(1.0);
  EXPECT_EQ(h->calls, 0);
  EXPECT_EQ(h->steps.back(), "later begins");
  g.seconds(1.0);
  EXPECT_EQ(h->calls, 1);
  EXPECT_FALSE(h->isCallPending());
  g.seconds(3.0);
  EXPECT_EQ(h->calls, 1);

  h->callLater("Ping", 0.5);
  h->cancelCalls("Ping");
  g.seconds(1.0);
  EXPECT_EQ(h->calls, 1);

  h->callLater("Nope", 0.1);
  g.seconds(0.2);
  EXPECT_TRUE(g.loggedError("no method Nope"));
}

TEST(DelayedCalls, ACallCancelledByAnotherDueInTheSameFrameDoesNotRun) {
  TestGame g;
  struct Racer : Component {
    int timeouts = 0;
    void Tick() { cancelCalls("Timeout"); }
    void Timeout() { ++timeouts; }
    static void describe(Describe<Racer>& d) { d.method("Tick", &Racer::Tick).method("Timeout", &Racer::Timeout); }
  };
  Racer* r = nullptr;
  g.loadScene("s", [&](Engine& e) { r = &e.createNode("R").add<Racer>(); });
  g.frames(1);
  r->callLater("Tick", 0.5);
  r->callLater("Timeout", 0.5);
  g.seconds(1.0);
  EXPECT_EQ(r->timeouts, 0);
  EXPECT_FALSE(r->isCallPending());
}

TEST(Messages, ReachEveryComponentWithTheMethod) {
  TestGame g;
  Host* h = nullptr;
  Other* o = nullptr;
  g.loadScene("s", [&](Engine& e) {
    Node& n = e.createNode("N");
    h = &n.add<Host>();
    o = &n.add<Other>();
  });
  EXPECT_EQ(h->node().send("Ping"), 2u);
  EXPECT_EQ(h->calls, 1);
  EXPECT_EQ(o->pings, 1);
  h->node().send("Named", std::string("ciao"));
  EXPECT_EQ(h->lastArg, "ciao");
  h->node().send("Named", 42);  // wrong type: logged, nothing else happens
  EXPECT_TRUE(g.loggedError("does not fit"));
  EXPECT_EQ(h->node().send("Unknown"), 0u);
  MethodBinding b{Ref<Node>(h->node()), "Ping", {}};
  EXPECT_TRUE(b.invoke());
  EXPECT_EQ(o->pings, 2);
}

TEST(Dispatcher, WorkFromAThreadRunsOnTheNextFrame) {
  TestGame g;
  auto poster = g->dispatcher().poster();
  std::thread::id mainId = std::this_thread::get_id(), ranOn;
  int ran = 0;
  std::thread t([&] {
    for (int i = 0; i < 100; ++i)
      poster.post([&] {
        ++ran;
        ranOn = std::this_thread::get_id();
      });
  });
  t.join();
  EXPECT_EQ(ran, 0);
  g.frames(1);
  EXPECT_EQ(ran, 100);
  EXPECT_EQ(ranOn, mainId);
  poster.post([] { throw std::runtime_error("worker job failed"); });
  g.frames(1);
  EXPECT_TRUE(g.loggedError("worker job failed"));
}

TEST(Dispatcher, PostsAfterTheEngineIsGoneAreDropped) {
  Poster poster;
  {
    TestGame g;
    poster = g->dispatcher().poster();
  }
  EXPECT_FALSE(poster.post([] {}));
}

TEST(Routines, AConditionMayCaptureOwningValues) {
  TestGame g;
  Host* h = makeHost(g);
  auto flag = std::make_shared<bool>(false);
  auto waiter = [](Host* host, std::shared_ptr<bool> f) -> Routine {
    co_await Until{[f] { return *f; }};
    host->steps.push_back("seen");
  };
  auto r = h->startRoutine(waiter(h, flag));
  g.frames(2);
  *flag = true;
  g.frames(1);
  EXPECT_TRUE(r.done());
  EXPECT_EQ(h->steps.back(), "seen");
}
