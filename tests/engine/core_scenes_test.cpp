// Scene loads: single, held in the background and released in order, surviving objects.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/testing/test_game.h"

using namespace cc;
using cc::testing::TestGame;

namespace {
void addScenes(Engine& e) {
  for (const char* name : {"Boot", "Login", "Menu"})
    e.scenes().add(name, [name](Engine& en) { en.createNode(std::string("root of ") + name); });
}
}  // namespace

TEST(Scenes, SingleLoadHappensAtTheEndOfTheFrame) {
  TestGame g;
  addScenes(g.engine());
  g->scenes().loadNow(0);
  std::vector<int> loaded;
  auto c = g->scenes().loaded.connect([&](int i) { loaded.push_back(i); });
  g->scenes().load("Menu");
  EXPECT_NE(g->find("root of Boot"), nullptr);
  g.frames(1);
  EXPECT_EQ(g->find("root of Boot"), nullptr);
  EXPECT_NE(g->find("root of Menu"), nullptr);
  EXPECT_EQ(g->scenes().activeName(), "Menu");
  EXPECT_EQ(g->scenes().activeIndex(), 2);
  EXPECT_EQ(loaded, std::vector<int>{2});
  EXPECT_THROW(g->scenes().load(7), std::out_of_range);
  EXPECT_THROW(g->scenes().load("Nowhere"), std::out_of_range);
}

TEST(Scenes, HeldLoadsWaitAndActivateInTheOrderStarted) {
  TestGame g;
  addScenes(g.engine());
  g->scenes().loadNow(1);
  std::vector<int> loaded;
  auto c = g->scenes().loaded.connect([&](int i) { loaded.push_back(i); });
  SceneLoad menu = g->scenes().loadInBackground(2, false);
  SceneLoad boot = g->scenes().loadInBackground(0, false);
  g.frames(5);
  EXPECT_EQ(g->scenes().activeIndex(), 1);
  EXPECT_FLOAT_EQ(menu.progress(), 0.9f);
  boot.setAllowActivation(true);  // released first, but started second: still waits
  g.frames(3);
  EXPECT_EQ(g->scenes().activeIndex(), 1);
  EXPECT_FALSE(boot.done());
  menu.setAllowActivation(true);
  g.frames(1);
  EXPECT_TRUE(menu.done());
  g.frames(1);
  EXPECT_TRUE(boot.done());
  EXPECT_EQ(loaded, (std::vector<int>{2, 0}));
}

TEST(Scenes, KeptObjectsSurviveLoads) {
  TestGame g;
  addScenes(g.engine());
  g->scenes().loadNow(0);
  Node& music = g->createNode("Music");
  Node& child = g->createNode("Child", &music);
  music.keepAcrossLoads();
  Ref<Node> keep = music, kid = child;
  for (int i : {1, 2, 0}) {
    g->scenes().load(i);
    g.frames(1);
  }
  EXPECT_TRUE(keep);
  EXPECT_TRUE(kid);
  EXPECT_NE(g->find("Music"), nullptr);
  EXPECT_EQ(g->roots().size(), 2u);  // the kept object and the Boot scene's root
}

TEST(Scenes, AFailingBuilderIsLoggedAndTheGameGoesOn) {
  TestGame g;
  g->scenes().add("Broken", [](Engine& e) {
    e.createNode("half");
    throw std::runtime_error("missing picture");
  });
  g->scenes().loadNow(0);
  EXPECT_TRUE(g.loggedError("scene Broken: missing picture"));
  EXPECT_NE(g->find("half"), nullptr);
  g.frames(1);
}

TEST(Scenes, ComponentsABuilderAddsToAKeptObjectComeAlive) {
  TestGame g;
  struct Counter : Component {
    int frames = 0;
    void onFrame() override { ++frames; }
  };
  g->scenes().add("First", [](Engine& e) { e.createNode("Music").keepAcrossLoads(); });
  Counter* c = nullptr;
  g->scenes().add("Second", [&](Engine& e) {
    Node* music = e.find("Music");
    c = &e.createNode("Player", music).add<Counter>();
  });
  g->scenes().loadNow(0);
  g->scenes().load(1);
  g.frames(3);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->isLive());
  EXPECT_EQ(c->frames, 2);  // starts the frame after the load
}
