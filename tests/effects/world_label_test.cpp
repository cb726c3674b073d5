// A label over a point of the world: shown where the camera sees it, sized by
// the distance within its limits, hidden when its target is inactive, behind
// the camera, too far, or when the label would be cut by the screen's edge.
#include "effects/world_label.h"

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"

namespace cc {
namespace {

TEST(WorldLabel, ShowsWhereTheCameraSeesItsTargetAndHidesOtherwise) {
  struct Case {
    const char* what;
    glm::vec3 target;
    bool active;
    bool shown;
    float scale;  // when shown
  } cases[] = {
      {"straight ahead at 10 units: its own size", {0, 0, -10}, true, true, 1.0f},
      {"near: grown, up to its largest", {0, 0, -2}, true, true, 1.6f},
      {"far: shrunk, down to its smallest", {0, 0, -40}, true, true, 0.5f},
      {"beyond its distance", {0, 0, -60}, true, false, 0},
      {"behind the camera", {0, 0, 10}, true, false, 0},
      {"its target inactive", {0, 0, -10}, false, false, 0},
      {"cut by the screen's right edge", {17.0f, 0, -10}, true, false, 0},
      {"wholly on screen near the edge", {15.0f, 0, -10}, true, true, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TestGame game;
    Engine& e = game.engine();
    e.service<UIScreen>().size = {1920, 1080};
    Node& cam = e.createNode("Camera");
    cam.add<Camera>().fieldOfView = 90;  // at 10 units the screen spans ±17.8 across, ±10 up
    Node& target = e.createNode("Blocco");
    target.transform.position = c.target;
    target.setActive(c.active);
    Node& canvas = e.createNode("Canvas");
    canvas.add<Canvas>();
    canvas.add<UIRect>();
    Node& tag = e.createNode("Numero", &canvas);
    auto& rect = tag.add<UIRect>();
    rect.sizeDelta = {200, 100};
    Node& plate = e.createNode("Targa", &tag);
    plate.add<UIRect>();
    auto& label = tag.add<WorldLabel>();
    label.target = target;
    label.minScale = 0.5f;
    label.hideBehindSolids = false;
    game.frames(2);
    EXPECT_EQ(label.visible(), c.shown);
    EXPECT_EQ(plate.activeSelf(), c.shown);
    if (!c.shown) continue;
    EXPECT_NEAR(tag.transform.scale.x, c.scale, 1e-3f);
    const glm::vec3 seen = cam.get<Camera>()->worldToScreenPoint(c.target);
    const glm::vec2 at = canvas.get<Canvas>()->screenToCanvas({seen.x, seen.y});
    EXPECT_NEAR(rect.anchoredPosition.x, at.x, 0.01f);
    EXPECT_NEAR(rect.anchoredPosition.y, at.y, 0.01f);
  }
}

struct Labelled : ::testing::Test {
  testing::TestGame game;
  Engine& e = game.engine();
  Node& target = e.createNode("Blocco");
  Node* tag = nullptr;
  WorldLabel* label = nullptr;

  Labelled() {
    e.service<UIScreen>().size = {1280, 720};
    e.createNode("Telecamera").add<Camera>();  // at the origin, looking down -z
    Node& canvas = e.createNode("Canvas");
    canvas.add<Canvas>();
    canvas.add<UIRect>();
    tag = &e.createNode("Numero", &canvas);
    tag->add<UIRect>().sizeDelta = {120, 64};
    e.createNode("Targa", tag);
    label = &tag->add<WorldLabel>();
    label->target = target;
    label->hideBehindSolids = false;
  }
  // Where the target stands, then whether its plate shows and at what scale.
  bool showsAt(glm::vec3 at) {
    target.transform.position = at;
    game.frames(1);
    return tag->child(0).activeSelf();
  }
};

TEST_F(Labelled, ShowsOnlyWhereItFitsOnTheScreen) {
  struct Case {
    const char* where;
    glm::vec3 at;
    bool shown;
  };
  const Case cases[] = {
      {"ahead", {0, 0, -10}, true},
      {"ahead to the right, wholly on screen", {8, 0, -10}, true},
      {"at the right edge: half of it would be cut", {10.26f, 0, -10}, false},
      {"beyond the left edge", {-14, 0, -10}, false},
      {"under the bottom edge", {0, -6.5f, -10}, false},
      {"behind the camera", {0, 0, 10}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    EXPECT_EQ(showsAt(c.at), c.shown);
  }
  label->wholeOnScreen = false;
  EXPECT_TRUE(showsAt({10.26f, 0, -10})) << "cut by the edge, when allowed";
}

TEST_F(Labelled, ItsScaleStaysWithinItsBounds) {
  struct Case {
    float distance, minScale, scale;
  };
  const Case cases[] = {{10, 0.35f, 1}, {40, 0.35f, 0.35f}, {40, 1, 1}, {5, 1, 1.6f}, {20, 0.35f, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    label->minScale = c.minScale;
    ASSERT_TRUE(showsAt({0, 0, -c.distance}));
    EXPECT_NEAR(tag->transform.scale.x, c.scale, 1e-4f);
  }
}

}  // namespace
}  // namespace cc
