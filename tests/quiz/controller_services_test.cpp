// The controller on the engine's services: the answer slots' and the bonus
// display's clips, effects on the tagged sound object, keyboard and touch
// input, and the phone's event system.

#include <algorithm>

#include "controller_support.h"
#include "engine/app/application.h"
#include "engine/audio/audio.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/input/input.h"

namespace cc::testing {
namespace {

std::vector<std::string> playedSounds(Engine& e) {
  std::vector<std::string> names;
  if (auto* backend = dynamic_cast<NullAudioBackend*>(&e.service<Audio>().backend()))
    for (auto& p : backend->played()) names.push_back(p.name);
  return names;
}

TEST(ControllerServices, SlotsAndTheBonusPlayTheirClipsAndEffectsSoundOnTheSoundObject) {
  auto correct = std::make_shared<SoundClipData>();
  correct->name = "Correct";
  correct->samples.assign(4410 * 2, 0);
  QuizGame g({{"A", 30}, {"B", 10}}, [&](OrvGameController& c) {
    c.soundCorrect = correct;
    c.sortQuestions = false;
  });
  ASSERT_TRUE(g.untilAsking());
  auto* slot = g.node("Answers/Answer1")->get<CanvasGroup>();
  Image* card = g.node("Answers/Answer1/Card")->get<Image>();
  Node* bonus = g.node("BonusObject");
  EXPECT_EQ(g.text("BonusObject/Text"), "30");
  EXPECT_LT(slot->alpha, 0.5f);  // the show clip fades the slot in
  float biggest = 0;
  for (int i = 0; i < 24; ++i) {
    g.game.frames(1);
    biggest = std::max(biggest, bonus->transform.scale.x);
  }
  EXPECT_EQ(slot->alpha, 1.0f);
  EXPECT_GT(biggest, 1.1f);
  EXPECT_EQ(bonus->transform.scale.x, 1.0f);

  g.tapAnswer(0);
  g.game.seconds(0.25);
  EXPECT_GT(card->color.g, card->color.r);                                // tinted as the right answer
  EXPECT_EQ(g.node("Answers/Answer1/Card/Key")->get<Text>()->text, "✓");  // with its ✓
  EXPECT_EQ(playedSounds(g.engine()), std::vector<std::string>{"Correct"});
  EXPECT_FALSE(g.game.log().contains(LogLevel::Warning, "no clip"));
}

TEST(ControllerServices, AnArrowKeySelectsTheFirstSlotAndATouchEndsKeyboardMode) {
  QuizGame g({{"A"}});
  ASSERT_TRUE(g.untilAsking());
  ASSERT_FALSE(g.c().keyboardControls);
  g.engine().service<Input>().script().keyDown("right").wait(3).keyUp("right");
  g.game.frames(3);
  EXPECT_TRUE(g.c().keyboardControls);
  EXPECT_EQ(g.c().eventSystem->selected(), g.node("Answers/Answer1"));
  g.engine().service<Input>().script().wait(10).touch(1, TouchPhase::Began, {10, 10});
  g.game.frames(14);
  EXPECT_FALSE(g.c().keyboardControls);
}

TEST(ControllerServices, OnAPhoneTheEventSystemTakesNoMouseInput) {
  for (Platform platform : {Platform::Linux, Platform::Android}) {
    SCOPED_TRACE(platformName(platform));
    QuizGame g({{"A"}});
    g.engine().service<Application>().setPlatform(platform);
    g.game.frames(1);
    EXPECT_EQ(g.c().eventSystem->pointerInput, platform == Platform::Linux);
  }
}

}  // namespace
}  // namespace cc::testing
