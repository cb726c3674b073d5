// The click effects: the flipbook, the click marker and effects, the hover
// material and the interface hit log.
#include <gtest/gtest.h>

#include "effects/arrow_animation.h"
#include "effects/hover_change_material.h"
#include "effects/mouse_click_animation.h"
#include "effects/new_behaviour_script.h"
#include "engine/app/display.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_raycaster.h"
#include "tests/effects/effects_scene.h"

namespace cc {
namespace {

using testing::TestGame;

struct Flipbook {
  Node* root = nullptr;
  std::vector<Node*> frames;
  Node* ring = nullptr;
  ArrowAnimation* arrow = nullptr;
};

Flipbook flipbook(Engine& e, int count, bool loop) {
  Flipbook f;
  f.root = &e.createNode("Freccia");
  auto& a = f.root->add<ArrowAnimation>();
  for (int i = 0; i < count; ++i) {
    f.frames.push_back(&e.createNode("Fotogramma" + std::to_string(i), f.root));
    a.frames.emplace_back(f.frames.back());
  }
  f.ring = &e.createNode("Anello", f.root);
  a.circle = f.ring;
  a.loop = loop;
  f.arrow = &a;
  return f;
}

// The one frame object showing, or -1.
int shown(const Flipbook& f) {
  int at = -1;
  for (size_t i = 0; i < f.frames.size(); ++i)
    if (f.frames[i]->activeSelf()) {
      EXPECT_EQ(at, -1) << "two frames show at once";
      at = int(i);
    }
  return at;
}

TEST(ArrowAnimation, FiveFramesAtTenRenderedFramesEachThenGone) {
  TestGame game;
  Flipbook f = flipbook(game.engine(), 5, false);
  Ref<Node> root = f.root;
  game.frames(1);  // starts and shows frame 0 in its first frame
  const auto start = uint64_t(f.arrow->startFrame);
  ASSERT_EQ(start, game->service<Display>().renderedFrameCount());
  struct Row {
    int from, to, frame;
    bool ring;
  };
  const Row rows[] = {{0, 9, 0, true},    {10, 19, 1, true},   {20, 29, 2, true},  {30, 39, 3, false},
                      {40, 49, 4, false}, {50, 59, -1, false}, {60, 79, -1, false}};
  int elapsed = 0;
  for (const Row& r : rows)
    for (; elapsed <= r.to; ++elapsed) {
      if (elapsed > 0) game.frames(1);
      ASSERT_TRUE(root) << "gone too early, at " << elapsed;
      EXPECT_EQ(game->service<Display>().renderedFrameCount() - start, uint64_t(elapsed));
      EXPECT_EQ(shown(f), r.frame) << "at " << elapsed;
      EXPECT_EQ(f.ring->activeSelf(), r.ring) << "at " << elapsed;
    }
  game.frames(1);  // 80: past the end by more than two frames
  EXPECT_FALSE(root);
}

TEST(ArrowAnimation, ALoopingFlipbookStaysAndShowsFramesAgain) {
  TestGame game;
  Flipbook f = flipbook(game.engine(), 5, true);
  Ref<Node> root = f.root;
  game.frames(70);  // well past its end
  ASSERT_TRUE(root);
  int shownAgain = 0;
  for (int i = 0; i < 400; ++i) {
    game.frames(1);
    ASSERT_TRUE(root);
    if (shown(f) >= 0) ++shownAgain;
  }
  EXPECT_GT(shownAgain, 0);
  EXPECT_GT(f.arrow->timeLoop, 0.0f);
}

// A looping flipbook of 5 frames at 10 rendered frames each: past its end
// (pacing 6) it takes the frame count itself as its new origin, so the next
// round shows frame 0 some (start - 9) frames after that, or in the next
// frame when the start was early; truncation towards zero holds frame 0 for
// up to 19 frames. It never goes away.
TEST(ArrowAnimation, ALoopingFlipbookComesBackAsTheFormulaSays) {
  struct Span {
    int from, to, frame;
  };
  struct Row {
    uint64_t start;  // the rendered-frame count when it starts
    std::vector<Span> spans;
  } rows[] = {
      {5,
       {{0, 9, 0},
        {10, 49, -2},
        {50, 60, -1},
        {61, 74, 0},
        {75, 84, 1},
        {85, 94, 2},
        {95, 104, 3},
        {105, 114, 4},
        {115, 125, -1},
        {126, 139, 0},
        {140, 149, 1}}},
      {100,
       {{0, 9, 0},
        {40, 49, 4},
        {50, 150, -1},
        {151, 169, 0},
        {170, 179, 1},
        {180, 189, 2},
        {190, 199, 3},
        {200, 209, 4},
        {210, 310, -1},
        {311, 329, 0}}},
  };
  for (const Row& r : rows) {
    TestGame game;
    while (game->service<Display>().renderedFrameCount() + 1 < r.start) game.frames(1);
    Flipbook f = flipbook(game.engine(), 5, true);
    Ref<Node> root = f.root;
    game.frames(1);
    ASSERT_EQ(uint64_t(f.arrow->startFrame), r.start);
    int elapsed = 0;
    for (const Span& s : r.spans)
      for (; elapsed <= s.to; ++elapsed) {
        if (elapsed > 0) game.frames(1);
        ASSERT_TRUE(root) << "start " << r.start << ", gone at " << elapsed;
        if (elapsed < s.from || s.frame == -2) continue;  // a stretch the row leaves out
        EXPECT_EQ(shown(f), s.frame) << "start " << r.start << ", at " << elapsed;
        if (s.frame >= 0) EXPECT_EQ(f.ring->activeSelf(), s.frame < 3) << "start " << r.start << ", at " << elapsed;
      }
  }
}

TEST(ArrowAnimation, AnOffsetWaitsBeforeTheFirstFrame) {
  TestGame game;
  Flipbook f = flipbook(game.engine(), 3, false);
  f.arrow->frameOffset = 2;
  game.frames(11);  // 10 rendered frames after the start: pacing -1
  EXPECT_EQ(shown(f), -1);
  game.frames(1);  // 11: -0.9 truncates towards zero, to frame 0
  EXPECT_EQ(shown(f), 0);
  game.frames(20);  // 31: (3.1 - 2) is frame 1
  EXPECT_EQ(shown(f), 1);
}

// The click scene: a camera over a "Ground" plane, a box tagged otherwise in
// the middle, two effect templates and a marker template.
struct ClickScene {
  TestGame game;
  Engine& e = game.engine();
  MouseClickAnimation* clicks = nullptr;
  Node* effectA = nullptr;
  Node* effectB = nullptr;
  Node* marker = nullptr;
  ScriptedInput& input = e.service<Input>().script();

  ClickScene() {
    testing::downCamera(e);
    testing::groundPlane(e);
    testing::boxAt(e, "Masso", {0, 1, 0}, {2, 2, 2}, "Rock");
    effectA = &e.createNode("EffettoA");
    effectB = &e.createNode("EffettoB");
    marker = &e.createNode("Segno");
    for (Node* n : {effectA, effectB, marker}) n->setActive(false);
    clicks = &e.createNode("Clic").add<MouseClickAnimation>();
    clicks->animationLeftMouseButtonArray = {effectA, effectB};
    clicks->moveRightMouseButton = marker;
    game.frames(1);
  }
  // A point on the ground, away from the box.
  glm::vec2 onGround() { return testing::screenMiddle(e) + glm::vec2(300, 0); }
  std::vector<Node*> effects(const std::string& name) {
    std::vector<Node*> out;
    for (auto& r : e.roots())
      if (r->name() == name && r->activeSelf() && !r->destroyed()) out.push_back(r.get());
    return out;
  }
};

TEST(MouseClickAnimation, StartMakesAHiddenMarkerAndStopsWaitingForTheBlank) {
  ClickScene s;
  ASSERT_TRUE(s.clicks->containerRMB);
  EXPECT_FALSE(s.clicks->containerRMB->activeSelf());
  EXPECT_EQ(s.clicks->containerRMB->worldPosition(), glm::vec3(0));
  EXPECT_EQ(s.e.service<Display>().vSyncCount(), 0);
  EXPECT_FALSE(s.game.loggedError("Add Animation"));
}

TEST(MouseClickAnimation, MissingTemplatesAreReported) {
  TestGame game;
  game->createNode("Clic").add<MouseClickAnimation>();
  game.frames(1);
  EXPECT_TRUE(game.loggedError("Add Animation for LMB, currently there's none associated"));
  EXPECT_TRUE(game.loggedError("Add Animation for RMB, currently there's none associated"));
}

TEST(MouseClickAnimation, ReleasingSpaceOnTheLastEffectWrapsToTheFirst) {
  ClickScene s;
  const int expected[] = {1, 0, 1};
  for (int want : expected) {
    s.input.tapKey("space");
    s.game.frames(2);
    EXPECT_EQ(s.clicks->currentLeftMouseButton, want);
    EXPECT_EQ(s.clicks->animationLeftMouseButton.get(), want == 0 ? s.effectA : s.effectB);
  }
}

TEST(MouseClickAnimation, OneEffectAtATimeAndOnlyOnTheGround) {
  ClickScene s;
  s.input.movePointer(s.onGround()).buttonDown(0).wait().buttonUp(0);
  s.game.frames(2);
  auto first = s.effects("EffettoA");
  ASSERT_EQ(first.size(), 1u);  // the copy shows; the template stays hidden
  Ref<Node> effect = s.clicks->containerLMB;
  ASSERT_TRUE(effect);
  EXPECT_NEAR(effect->worldPosition().y, 0.0f, 1e-3f);
  EXPECT_GT(effect->worldPosition().x, 1.0f);

  // A click on the box (tagged "Rock") keeps the effect, with any of the three buttons.
  for (int button : {0, 1, 2}) {
    s.input.movePointer(testing::screenMiddle(s.e)).buttonDown(button).wait().buttonUp(button);
    s.game.frames(2);
    EXPECT_EQ(s.clicks->containerLMB.get(), effect.get()) << "button " << button;
  }

  // A second click on the ground replaces it.
  s.input.movePointer(s.onGround() + glm::vec2(0, 100)).buttonDown(0).wait().buttonUp(0);
  s.game.frames(2);
  EXPECT_FALSE(effect);
  ASSERT_TRUE(s.clicks->containerLMB);
  EXPECT_EQ(s.effects("EffettoA").size(), 1u);
}

TEST(MouseClickAnimation, AClickThatMeetsNothingKeepsTheEffect) {
  ClickScene s;
  s.input.movePointer(s.onGround()).buttonDown(0).wait().buttonUp(0);
  s.game.frames(2);
  Ref<Node> effect = s.clicks->containerLMB;
  ASSERT_TRUE(effect);
  s.e.find("Terreno")->setActive(false);  // the same click now goes through to nothing
  for (int button : {0, 1, 2}) {
    s.input.movePointer(s.onGround()).buttonDown(button).wait().buttonUp(button);
    s.game.frames(2);
    EXPECT_EQ(s.clicks->containerLMB.get(), effect.get()) << "button " << button;
    EXPECT_TRUE(effect) << "button " << button;
  }
  EXPECT_EQ(s.effects("EffettoA").size(), 1u);
}

TEST(MouseClickAnimation, TheMarkerFollowsWhileHeldAndGoesHomeOnRelease) {
  ClickScene s;
  Node& marker = *s.clicks->containerRMB;
  s.input.movePointer(s.onGround()).buttonDown(1);
  s.game.frames(1);
  EXPECT_TRUE(marker.activeSelf());
  const glm::vec3 placed = marker.worldPosition();
  EXPECT_GT(placed.x, 1.0f);
  // Over the box the marker stays where it was.
  s.input.movePointer(testing::screenMiddle(s.e));
  s.game.frames(1);
  EXPECT_EQ(marker.worldPosition(), placed);
  EXPECT_TRUE(marker.activeSelf());
  s.input.buttonUp(1);
  s.game.frames(1);  // the frame of the release
  EXPECT_FALSE(marker.activeSelf());
  EXPECT_EQ(marker.worldPosition(), glm::vec3(0));
}

TEST(HoverChangeMaterial, TheHoverMaterialShowsWhileThePointerIsOver) {
  TestGame game;
  Engine& e = game.engine();
  testing::downCamera(e);
  Node& block = testing::boxAt(e, "Blocco", {0, 0, 0}, {2, 2, 2});
  Node& shape = e.createNode("Cubo", &block);
  Material stone = makeMaterial(Color::white()), lit = makeMaterial(Color::red());
  auto& renderer = shape.add<MeshRenderer>(meshes::box(), stone);
  block.add<HoverChangeMaterial>().hoverMaterial = lit;
  auto& input = e.service<Input>().script();
  input.movePointer({10, 10});
  game.frames(2);
  EXPECT_EQ(renderer.material, stone);
  input.movePointer(testing::screenMiddle(e));
  game.frames(1);
  EXPECT_EQ(renderer.material, lit);
  input.movePointer({10, 10});
  game.frames(1);
  EXPECT_EQ(renderer.material, stone);
}

TEST(NewBehaviourScript, LogsEveryElementUnderThePointer) {
  TestGame game;
  Engine& e = game.engine();
  e.createNode("EventSystem").add<EventSystem>();
  Node& canvas = e.createNode("Tela");
  canvas.add<UIRect>();
  canvas.add<Canvas>();
  canvas.add<UIRaycaster>();
  auto& probe = canvas.add<NewBehaviourScript>();
  auto element = [&](const char* name, Node& parent, glm::vec2 size) -> Node& {
    Node& n = e.createNode(name, &parent);
    n.add<UIRect>().sizeDelta = size;
    n.add<Image>();
    return n;
  };
  Node& panel = element("Pannello", canvas, {800, 600});
  element("Bottone", panel, {200, 100});
  element("Lontano", canvas, {10, 10}).get<UIRect>()->anchoredPosition = {800, 450};
  game.frames(1);
  ASSERT_TRUE(probe.raycaster);
  e.service<Input>().script().movePointer(testing::screenMiddle(e)).buttonDown(0);
  game.frames(1);
  EXPECT_TRUE(game.logged("Hit Bottone"));
  EXPECT_TRUE(game.logged("Hit Pannello"));
  EXPECT_FALSE(game.logged("Hit Lontano"));
  EXPECT_FALSE(game.logged("Hit Tela"));
}

}  // namespace
}  // namespace cc
