#include <gtest/gtest.h>

#include <functional>

#include "content/orv_animate_colors.h"
#include "content/orv_animate_ui.h"
#include "content/orv_dynamic_grid.h"
#include "content/orv_exit_app.h"
#include "content/orv_load_level.h"
#include "content/orv_lock_level_button.h"
#include "content/orv_pause.h"
#include "content/orv_select_button.h"
#include "engine/app/application.h"
#include "engine/store/preferences.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"

namespace cc {
namespace {

TEST(DynamicGrid, PortraitAndLandscape) {
  struct Case {
    int width, height;
    glm::vec2 cell;
    int count;
    float ratio;
  };
  const Case cases[] = {{1080, 1920, {180, 80}, 1, 0},
                        {1920, 1080, {260, 120}, 3, 1},
                        {1000, 1000, {260, 120}, 3, 1},
                        {800, 0, {180, 80}, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    testing::TestGame g;
    g->service<Application>().setScreenSize(c.width, c.height);
    g.loadScene("S", [](Engine& e) {
      Node& n = e.createNode("Grid");
      n.add<GridLayout>();
      n.add<OrvDynamicGrid>();
    });
    auto* grid = g->findComponent<GridLayout>();
    EXPECT_EQ(grid->cellSize, c.cell);
    EXPECT_EQ(grid->constraintCount, c.count);
    EXPECT_EQ(g->findComponent<OrvDynamicGrid>()->currentAspectRatio, c.ratio);
  }
}

TEST(LockLevelButton, LockedBelowTheUnlockValueOnly) {
  struct Case {
    const char* name;
    float stored;  // < 0: nothing stored
    bool locked;
  };
  const Case cases[] = {{"nothing stored", -1, true},
                        {"just below", 999.9f, true},
                        {"exactly the value", 1000, false},
                        {"above", 2500, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestGame g;
    if (c.stored >= 0) g->service<Preferences>().setFloat("CS_GameHighScore", c.stored);
    g.loadScene("Menu", [](Engine& e) {
      Node& n = e.createNode("ButtonLevel");
      n.add<Button>();
      e.createNode("Text", &n).add<Text>().text = "Livello 2";
      n.add<OrvLockLevelButton>();
    });
    Node* n = g->find("ButtonLevel");
    EXPECT_EQ(n->get<Button>()->interactable, !c.locked);
    EXPECT_EQ(n->child("Text")->get<Text>()->text, c.locked ? "Get 1000 points in Single Player" : "Livello 2");
  }
}

// A scene with a pause panel and a level loader; "Next" is a second scene.
struct PauseScene {
  PauseScene() {
    g->scenes().add("Quiz", [](Engine& e) {
      Node& controller = e.createNode("GameController");
      controller.tag = "GameController";
      controller.add<OrvLoadLevel>().levelName = "Next";
      e.createNode("PausePanel").add<OrvPause>().pauseOnStart = false;
    });
    g->scenes().add("Next", [](Engine& e) { e.createNode("Other"); });
    g->scenes().loadNow(0);
    g.frames(2);
  }
  OrvPause& pause() { return *g->findComponent<OrvPause>(); }
  OrvLoadLevel& loader() { return *g->findComponent<OrvLoadLevel>(); }
  testing::TestGame g;
};

TEST(Pause, EveryWayOutOfThePauseRestoresTheTimeScale) {
  struct Case {
    const char* name;
    std::function<void(PauseScene&)> leave;
    const char* sceneAfter;
  };
  const Case cases[] = {
      {"resume", [](PauseScene& s) { s.pause().Resume(); }, "Quiz"},
      {"pause twice, then resume",
       [](PauseScene& s) {
         s.pause().Pause();
         s.pause().Resume();
       },
       "Quiz"},
      {"load a level", [](PauseScene& s) { s.loader().LoadLevel(); }, "Next"},
      {"restart the level", [](PauseScene& s) { s.loader().RestartLevel(); }, "Quiz"},
      {"another component loads a scene", [](PauseScene& s) { s.g->scenes().load("Next"); }, "Next"},
      {"the pause panel is hidden", [](PauseScene& s) { s.g->find("PausePanel")->setActive(false); }, "Quiz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PauseScene s;
    s.g->time().setScale(0.5);
    s.pause().Pause();
    EXPECT_EQ(s.g->time().scale(), 0);
    c.leave(s);
    s.g.frames(2 * 60);  // past the loader's delay of 1 s
    EXPECT_EQ(s.g->scenes().activeName(), c.sceneAfter);
    EXPECT_EQ(s.g->time().scale(), 0.5);  // the scale from before the pause, not 1 and not 0
    const double before = s.g->time().now();
    s.g.frames(10);
    EXPECT_GT(s.g->time().now(), before);  // nothing starts frozen
  }
}

TEST(Pause, ResumeWithoutAPauseSetsTheScaleToOne) {
  PauseScene s;
  s.g->time().setScale(0);
  s.pause().Resume();
  EXPECT_EQ(s.g->time().scale(), 1);
}

TEST(LoadLevel, WaitsItsDelayAndOpensAddressesThroughTheApplication) {
  PauseScene s;
  s.loader().urlName = "https://example.org/centocubi";
  s.loader().LoadURL();
  auto& opener = dynamic_cast<RecordingOpener&>(s.g->service<Application>().opener());
  s.g.seconds(0.9);
  EXPECT_TRUE(opener.opened.empty());
  s.g.seconds(0.2);
  EXPECT_EQ(opener.opened, std::vector<std::string>{"https://example.org/centocubi"});
}

TEST(AnimateUI, IntroFinishesWhileTheGameIsPaused) {
  testing::TestGame g;
  auto clip = std::make_shared<AnimationClipData>();
  clip->name = "Intro";
  clip->animate("", "Transform", "scale.x", {{0, 0}, {0.5f, 1}});
  g.loadScene("S", [&](Engine& e) {
    Node& n = e.createNode("Panel");
    n.add<Animation>();
    n.add<OrvAnimateUI>().introAnimation = clip;
  });
  g->time().setScale(0);
  auto* ui = g->findComponent<OrvAnimateUI>();
  ui->PlayAnimation();
  g.frames(15);  // a quarter of a second of real time
  EXPECT_TRUE(ui->isAnimating);
  EXPECT_NEAR(g->find("Panel")->transform.scale.x, 0.5f, 0.05f);
  g.frames(20);
  EXPECT_FALSE(ui->isAnimating);
  EXPECT_EQ(g->find("Panel")->transform.scale.x, 1.0f);
}

TEST(AnimateColors, StepsEverySecondAndBlendsGradually) {
  testing::TestGame g;
  const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
  g.loadScene("S", [&](Engine& e) {
    Node& n = e.createNode("Title");
    n.add<Text>();
    n.add<OrvAnimateColors>().colorList = {red, green, blue};
  });
  auto* colors = g->findComponent<OrvAnimateColors>();
  auto* text = g->findComponent<Text>();
  g.frames(1);
  EXPECT_EQ(colors->colorIndex, 1);  // the first frame steps at once
  g.seconds(0.5);
  EXPECT_EQ(colors->colorIndex, 1);
  EXPECT_GT(text->color.g, 0.3f);  // on its way to green, not there
  EXPECT_LT(text->color.g, 0.9f);
  g.seconds(0.55);
  EXPECT_EQ(colors->colorIndex, 2);
  g.seconds(1.1);
  EXPECT_EQ(colors->colorIndex, 0);  // looping
  colors->Pause(true);
  g.frames(1);
  EXPECT_EQ(text->color, red);
}

TEST(SelectButton, SelectsItsButtonAndPutsThePreviousOneBack) {
  testing::TestGame g;
  Ref<Node> panel;
  g.loadScene("S", [&](Engine& e) {
    e.createNode("EventSystem").add<EventSystem>();
    e.createNode("Play").add<Button>();
    panel = &e.createNode("Panel");
    Node& close = e.createNode("Close", panel.get());
    close.add<Button>();
    panel->add<OrvSelectButton>().selectedButton = &close;
    panel->setActive(false);
  });
  auto* events = EventSystem::current(g.engine());
  events->setSelected(g->find("Play"));
  panel->setActive(true);
  EXPECT_EQ(events->selected(), panel->child("Close"));
  panel->get<OrvSelectButton>()->RevertSelection();
  EXPECT_EQ(events->selected(), g->find("Play"));
}

TEST(ExitApp, QuitsTheGame) {
  testing::TestGame g;
  g.loadScene("S", [](Engine& e) { e.createNode("Exit").add<OrvExitApp>(); });
  g->findComponent<OrvExitApp>()->ExitApp();
  EXPECT_TRUE(g->quitRequested());
}

}  // namespace
}  // namespace cc
