// A label over a point of the 3D world: it follows the point on the screen,
// hides rather than leave the screen, and keeps the floor of its scale.
#include "effects/world_label.h"

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"

namespace cc {
namespace {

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
  label->keepOnScreen = false;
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
