// Texts drawn by the GL renderer with the game's fonts, on a (virtual) display.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/frame.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/testing/gl_window.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"

namespace cc {
namespace {

constexpr int kWidth = 400, kHeight = 200;

struct Ink {
  int left = kWidth, top = kHeight, right = -1, bottom = -1;  // inclusive
};

// Where a label of the first family that ends in a sign only the fallback
// family has ("Avanti ▸") keeps its words in the first family: its letters are
// the same pixels as the words drawn alone.
TEST(UiTextGl, AWordBesideASignOfTheFallbackFamilyKeepsItsOwnLetters) {
  std::string error;
  auto window = testing::GlWindow::open(kWidth, kHeight, &error);
  if (!window) GTEST_SKIP() << error;
  const FontSet fonts = findFonts(CENTOCUBI_ASSETS);
  if (fonts.fallback.empty()) GTEST_SKIP() << "one font family only";
  auto renderer = GlRenderer::create(fonts, &error);
  ASSERT_TRUE(renderer) << error;
  testing::Framebuffer picture(kWidth, kHeight);

  testing::TestGame game;
  Engine& e = game.engine();
  e.service<UIScreen>().size = {kWidth, kHeight};
  Node& canvas = e.createNode("Canvas");
  canvas.add<Canvas>().referenceResolution = {float(kWidth), float(kHeight)};
  canvas.add<UIRect>();
  auto label = [&](const char* text, float y) {
    Node& n = e.createNode(text, &canvas);
    auto& r = n.add<UIRect>();
    r.anchorMin = r.anchorMax = r.pivot = {0, 1};
    r.anchoredPosition = {20, y};
    r.sizeDelta = {360, 80};
    auto& t = n.add<Text>();
    t.text = text;
    t.fontSize = 40;
    t.bold = true;
    t.color = Color::white();
  };
  label("Avanti", -10);
  label("Avanti \u25B8", -110);
  e.frame();
  renderer->draw(buildFrame(e));
  const auto pixels = renderer->readPixels(kWidth, kHeight);
  auto red = [&](int x, int y) { return int(pixels[(size_t(y) * kWidth + size_t(x)) * 4]); };
  auto inkOf = [&](int x0, int x1, int y0, int y1) {
    Ink k;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (red(x, y) > 40) k = {std::min(k.left, x), std::min(k.top, y), std::max(k.right, x), std::max(k.bottom, y)};
    return k;
  };
  const Ink word = inkOf(0, kWidth, 0, kHeight / 2);
  ASSERT_GT(word.right, word.left) << "the word alone is drawn";
  const int wordWidth = word.right - word.left + 1;
  const Ink beside = inkOf(0, word.left + wordWidth, kHeight / 2, kHeight);  // the same columns, below
  const Ink whole = inkOf(0, kWidth, kHeight / 2, kHeight);
  EXPECT_GT(whole.right, word.right + 10) << "the sign is drawn after the word";
  EXPECT_EQ(beside.left, word.left);
  int differ = 0;
  for (int y = 0; y <= word.bottom - word.top; ++y)
    for (int x = 0; x < wordWidth - 2; ++x)  // the last columns may touch the gap before the sign
      differ += std::abs(red(word.left + x, word.top + y) - red(beside.left + x, beside.top + y)) > 8;
  EXPECT_EQ(differ, 0) << "of " << wordWidth * (word.bottom - word.top + 1) << " pixels";
}

}  // namespace
}  // namespace cc
