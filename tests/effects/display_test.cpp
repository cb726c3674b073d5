// The engine's display settings and the interface ray caster.
#include "engine/app/display.h"

#include <gtest/gtest.h>

#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_raycaster.h"

namespace cc {
namespace {

using testing::TestGame;

TEST(Display, CountsFramesAndKeepsSettingsPerEngine) {
  TestGame a, b;
  a.frames(3);
  b.frames(1);
  EXPECT_EQ(a->service<Display>().renderedFrameCount(), 3u);
  EXPECT_EQ(b->service<Display>().renderedFrameCount(), 1u);
  EXPECT_EQ(a->service<Display>().vSyncCount(), 1);
  a->service<Display>().setVSyncCount(0);
  b->service<Display>().setVSyncCount(-2);
  EXPECT_EQ(a->service<Display>().vSyncCount(), 0);
  EXPECT_EQ(b->service<Display>().vSyncCount(), 0);
}

TEST(Display, ThePointerImageVersionMovesOnlyOnAChange) {
  TestGame game;
  auto& d = game->service<Display>();
  auto pic = std::make_shared<PictureData>(PictureData{"freccia", 1, 1, {0, 0, 0, 255}});
  EXPECT_EQ(d.pointerImageVersion(), 0u);
  d.setPointerImage(pic, {1, 1});
  d.setPointerImage(pic, {1, 1});
  EXPECT_EQ(d.pointerImageVersion(), 1u);
  d.setPointerImage(pic, {2, 1});
  d.setPointerImage(pic, {2, 1}, PointerMode::ForceSoftware);
  d.setPointerImage(nullptr);
  EXPECT_EQ(d.pointerImageVersion(), 4u);
  EXPECT_FALSE(d.pointerImage().picture);
}

TEST(UIRaycaster, HitsOnlyItsOwnCanvasAndNeedsAnEventSystem) {
  TestGame game;
  Engine& e = game.engine();
  auto canvas = [&](const char* name, int order) -> Node& {
    Node& c = e.createNode(name);
    c.add<UIRect>();
    c.add<Canvas>().sortOrder = order;
    Node& img = e.createNode(std::string("Immagine") + name, &c);
    img.add<UIRect>().sizeDelta = {400, 400};
    img.add<Image>();
    return c;
  };
  auto& lower = canvas("Sotto", 0).add<UIRaycaster>();
  canvas("Sopra", 1);
  game.frames(1);
  const glm::vec2 middle{960, 540};
  EXPECT_TRUE(lower.raycast(middle).empty());  // no event system yet
  e.createNode("EventSystem").add<EventSystem>();
  game.frames(1);
  auto hits = lower.raycast(middle);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]->name(), "ImmagineSotto");
  EXPECT_TRUE(lower.raycast({5, 5}).empty());
}

}  // namespace
}  // namespace cc
