#include <gtest/gtest.h>

#include <string>

#include "engine/ui/text_fit.h"
#include "ui_test_scene.h"

namespace cc::testing {
namespace {

// A text that may get smaller to keep within its box: it shrinks only as far
// as it must, never below its smallest size; past that its box grows and it
// starts at the top; a shorter text later gets its own size and place back.
TEST(TextFit, ALongTextGetsSmallerBeforeItsBoxGrows) {
  struct Case {
    const char* what;
    std::string text;
    float textScale;
    bool smaller, grows;
  };
  const std::string word = "parola ";
  std::string some, many;
  for (int i = 0; i < 17; ++i) some += word;   // 6 lines at 50 units in 600
  for (int i = 0; i < 120; ++i) many += word;  // more than the box holds at 30
  const Case cases[] = {
      {"short", "Breve domanda", 1, false, false},
      {"a few lines too many", some, 1, true, false},
      {"far too long", many, 1, true, true},
      {"short after a long one", "Breve domanda", 1, false, false},
      {"at the player's larger text size", some, 1.5f, true, false},
  };
  TestGame g;
  Engine& e = g.engine();
  Node& canvas = makeCanvas(e);
  Node& n = makeRect(e, canvas, "Text", {0, 0}, {600, 240});
  Text& text = n.add<Text>();
  text.fontSize = 50;
  text.alignment = TextAlign::MiddleCenter;
  TextFit& fit = n.add<TextFit>();
  fit.widen = false;
  fit.shrinkTo = 30;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    e.service<UIScreen>().textScale = k.textScale;
    text.text = k.text;
    fit.fit();
    const float px = text.fontSize * k.textScale, height = n.get<UIRect>()->size().y;
    const float drawn = float(estimatedLines(text.text, px, false, 600)) * lineHeight(px);
    EXPECT_EQ(px < 50 * k.textScale, k.smaller) << px;
    EXPECT_GE(px, 30.0f);
    EXPECT_EQ(height > 240.5f, k.grows) << height;
    EXPECT_LE(drawn, height + 0.5f) << "lines beyond the box";
    EXPECT_EQ(text.alignment, k.grows ? TextAlign::UpperCenter : TextAlign::MiddleCenter);
    if (k.smaller && !k.grows) {  // no smaller than it must be
      const float larger = px + 2.5f;
      EXPECT_GT(float(estimatedLines(text.text, larger, false, 600)) * lineHeight(larger), 240.0f);
    }
    n.get<UIRect>()->setSize({600, 240});  // the box as its card gives it, for the next text
    fit.fit();
  }
}

}  // namespace
}  // namespace cc::testing
