#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/animation.h"
#include "engine/color.h"
#include "engine/engine.h"
#include "engine/testing/test_game.h"

namespace cc {
namespace {

// Stands in for UI components: a float, a colour and an int field.
class Gauge : public Component {
 public:
  float fill = 0;
  Color tint = Color::white();
  int steps = 0;
  static void describe(Describe<Gauge>& d) {
    d.name("Gauge").field("fill", &Gauge::fill).field("tint", &Gauge::tint).field("steps", &Gauge::steps);
  }
};

constexpr double kFrame = 0.1;

// A clip that takes the child's fill from 0 to 1 and the node's x from 0 to 10 in 1 s.
AnimationClip rampClip(const std::string& name, WrapMode wrap = WrapMode::Once) {
  auto c = std::make_shared<AnimationClipData>();
  c->name = name;
  c->wrapMode = wrap;
  c->animate("Bar", "Gauge", "fill", {{0, 0}, {1, 1}});
  c->animate("", "Transform", "position.x", {{1, 10}, {0, 0}});  // keys given out of order
  return c;
}

struct AnimationTest : ::testing::Test {
  testing::TestGame game;
  Node* root = nullptr;
  Gauge* gauge = nullptr;
  Animation* anim = nullptr;
  void SetUp() override {
    game.loadScene("anim", [&](Engine& e) {
      root = &e.createNode("Panel");
      gauge = &e.createNode("Bar", root).add<Gauge>();
      anim = &root->add<Animation>();
    });
    game.frames(1, kFrame);  // components start
  }
  void step(int n = 1) { game.frames(n, kFrame); }
};

TEST(CurveTest, InterpolatesLinearlyAndHoldsTheEnds) {
  Curve c{{{0, 0}, {1, 10}, {3, 0}}};
  EXPECT_FLOAT_EQ(c.sample(-1), 0);
  EXPECT_FLOAT_EQ(c.sample(0.5f), 5);
  EXPECT_FLOAT_EQ(c.sample(2), 5);
  EXPECT_FLOAT_EQ(c.sample(9), 0);
  EXPECT_FLOAT_EQ(Curve{}.sample(1), 0);
}

TEST_F(AnimationTest, PlaysAClipOnScaledTimeAndStopsAtTheEndPose) {
  anim->addClip(rampClip("Ramp"));
  EXPECT_EQ(anim->clip->name, "Ramp");  // the first clip becomes the default
  ASSERT_TRUE(anim->play("Ramp"));
  step();  // the frame it starts in shows time 0
  EXPECT_FLOAT_EQ(gauge->fill, 0);
  step(4);
  EXPECT_NEAR(gauge->fill, 0.4f, 1e-4);
  EXPECT_NEAR(root->transform.position.x, 4.0f, 1e-3);
  EXPECT_TRUE(anim->isPlaying());
  game->time().setScale(0);  // paused: the clip holds
  step(5);
  EXPECT_NEAR(gauge->fill, 0.4f, 1e-4);
  game->time().setScale(1);
  step(7);
  EXPECT_FLOAT_EQ(gauge->fill, 1);  // the end pose, exactly
  EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationTest, WrapModes) {
  struct Case {
    WrapMode wrap;
    int frames;  // after the start frame
    float fill;
    bool playing;
  };
  const Case cases[] = {
      {WrapMode::Once, 15, 1.0f, false},        {WrapMode::Loop, 13, 0.3f, true},
      {WrapMode::PingPong, 13, 0.7f, true},     {WrapMode::PingPong, 23, 0.3f, true},
      {WrapMode::ClampForever, 30, 1.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.wrap));
    anim->addClip(rampClip("Ramp", c.wrap));
    anim->play("Ramp");
    step(1 + c.frames);
    EXPECT_NEAR(gauge->fill, c.fill, 1e-4);
    EXPECT_EQ(anim->isPlaying(), c.playing);
    anim->stop();
  }
}

TEST_F(AnimationTest, NegativeSpeedPlaysBackwardsFromTheEnd) {
  anim->addClip(rampClip("Ramp"));
  anim->state("Ramp")->speed = -1;
  anim->play();
  step();
  EXPECT_FLOAT_EQ(gauge->fill, 1);
  step(3);
  EXPECT_NEAR(gauge->fill, 0.7f, 1e-4);
  step(10);
  EXPECT_FLOAT_EQ(gauge->fill, 0);
  EXPECT_FALSE(anim->isPlaying());
  anim->state("Ramp")->speed = 2;  // speed stays with the clip between plays
  anim->play();
  step(3);
  EXPECT_NEAR(gauge->fill, 0.4f, 1e-4);
}

TEST_F(AnimationTest, QueuedClipPlaysWhenTheCurrentOneEnds) {
  anim->addClip(rampClip("Show"));
  auto hide = std::make_shared<AnimationClipData>();
  hide->name = "Hide";
  hide->animate("Bar", "Gauge", "tint.a", {{0, 1}, {0.5f, 0}});
  anim->addClip(hide);

  EXPECT_TRUE(anim->playQueued("Show"));  // nothing plays: starts at once
  EXPECT_TRUE(anim->isPlaying("Show"));
  step(3);
  EXPECT_TRUE(anim->playQueued("Hide"));
  EXPECT_FALSE(anim->isPlaying("Hide"));
  step(8);  // Show reaches its end here; Hide takes over from its start
  EXPECT_FLOAT_EQ(gauge->fill, 1);
  EXPECT_TRUE(anim->isPlaying("Hide"));
  EXPECT_FLOAT_EQ(gauge->tint.a, 1);
  step(6);
  EXPECT_FLOAT_EQ(gauge->tint.a, 0);
  EXPECT_FALSE(anim->isPlaying());

  // Playing drops the queue.
  anim->play("Show");
  anim->playQueued("Hide");
  anim->play("Show");
  step(15);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FLOAT_EQ(gauge->tint.a, 0);
  EXPECT_FALSE(anim->playQueued("Nope"));
  EXPECT_TRUE(game.logged("no clip named 'Nope'"));
}

TEST_F(AnimationTest, ScrubbingSetsTheTimeAndSamplesWithoutPlaying) {
  AnimationState& s = anim->addClip(rampClip("Progress"));
  s.enabled = true;
  s.setNormalizedTime(0.25f);
  anim->sample();
  s.enabled = false;
  EXPECT_NEAR(gauge->fill, 0.25f, 1e-6);
  EXPECT_NEAR(root->transform.position.x, 2.5f, 1e-5);
  step(3);
  EXPECT_NEAR(gauge->fill, 0.25f, 1e-6);  // not playing: nothing moves
}

TEST_F(AnimationTest, IntFieldsRoundAndMissingTargetsWarnOnce) {
  auto c = std::make_shared<AnimationClipData>();
  c->name = "Odd";
  c->animate("Bar", "Gauge", "steps", {{0, 0}, {1, 10}});
  c->animate("Gone", "Gauge", "fill", {{0, 0}, {1, 1}});
  c->animate("Bar", "Gauge", "tint.q", {{0, 0}, {1, 1}});
  anim->addClip(c);
  anim->play("Odd");
  step(4);
  EXPECT_EQ(gauge->steps, 3);
  EXPECT_EQ(game.log().count("which is not there"), 2u);
}

TEST_F(AnimationTest, CopiedNodeAnimatesItsOwnComponents) {
  anim->addClip(rampClip("Ramp"));
  anim->play("Ramp");
  step(3);  // the source has found its targets: the copy must not reuse them
  Node& copy = game->copy(*root);
  auto* copyAnim = copy.get<Animation>();
  auto* copyGauge = copy.find("Bar")->get<Gauge>();
  copyAnim->play("Ramp");
  step(3);
  EXPECT_NEAR(gauge->fill, 0.5f, 1e-4);
  EXPECT_NEAR(copyGauge->fill, 0.2f, 1e-4);
}

TEST_F(AnimationTest, DestroyedTargetIsSkipped) {
  anim->addClip(rampClip("Ramp"));
  anim->play("Ramp");
  step(2);
  game->destroy(*gauge->node().parent()->child("Bar"));
  step(2);
  EXPECT_NEAR(root->transform.position.x, 3.0f, 1e-4);  // the rest of the clip goes on
}

// A clip that holds the node at x = `x`, turned `degrees` about y, by node tracks.
AnimationClip holdClip(const std::string& name, float x, float degrees) {
  auto c = std::make_shared<AnimationClipData>();
  c->name = name;
  c->wrapMode = WrapMode::Loop;
  TransformTrack move{"", TransformTrack::Channel::Translation, Interpolation::Linear, {0, 1}, {}};
  move.values = {glm::vec4(x, 0, 0, 0), glm::vec4(x, 0, 0, 0)};
  const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
  TransformTrack turn{"", TransformTrack::Channel::Rotation, Interpolation::Linear, {0, 1}, {}};
  turn.values = {glm::vec4(q.x, q.y, q.z, q.w), glm::vec4(q.x, q.y, q.z, q.w)};
  c->track(move).track(turn);
  return c;
}

// A cross-fade moves the pose from one clip to the other over its time, with
// no jump at its start, and the clip faded out stops.
TEST_F(AnimationTest, CrossFadeBlendsThePosesAndStopsTheOldClip) {
  anim->addClip(holdClip("Fermo", 0, 0));
  anim->addClip(holdClip("Corsa", 10, 90));
  anim->play("Fermo");
  step(2);
  EXPECT_FLOAT_EQ(root->transform.position.x, 0);
  ASSERT_TRUE(anim->crossFade("Corsa", 1.0f));
  step();  // the fade's first frame still shows the old pose
  EXPECT_NEAR(root->transform.position.x, 0, 1e-4f);
  struct At {
    int frames;
    float x, degrees;
  };
  for (const At& a : {At{5, 5, 45}, At{5, 10, 90}}) {
    step(a.frames);
    EXPECT_NEAR(root->transform.position.x, a.x, 1e-3f) << a.frames;
    const glm::vec3 turned = root->transform.rotation * glm::vec3(1, 0, 0);
    EXPECT_NEAR(glm::degrees(std::atan2(-turned.z, turned.x)), a.degrees, 0.05f) << a.frames;
  }
  EXPECT_FALSE(anim->isPlaying("Fermo"));
  EXPECT_TRUE(anim->isPlaying("Corsa"));
  // Fading back half way, then on to the first again: no jump either way.
  anim->crossFade("Fermo", 1.0f);
  step(6);
  EXPECT_NEAR(root->transform.position.x, 5, 1e-3f);
  EXPECT_FALSE(anim->crossFade("Volo", 1.0f));
}

// With less movement wished, a figure that keeps its steps still plays them.
TEST_F(AnimationTest, AClipMayKeepMovingWhenLessMovementIsWished) {
  game.engine().service<MotionSettings>().reduced = true;
  auto clip = std::make_shared<AnimationClipData>(*rampClip("Passo", WrapMode::Loop));
  anim->addClip(clip);
  anim->calmWhenReduced = false;
  anim->play("Passo");
  step(4);
  EXPECT_NEAR(gauge->fill, 0.3f, 1e-4f);
  anim->calmWhenReduced = true;
  step();
  EXPECT_FLOAT_EQ(gauge->fill, 0);
}

}  // namespace
}  // namespace cc
