// The GL renderer's boxes on a real (virtual) display: a rounded box is drawn
// as its rim through the distance shader and its inside as a plain colour,
// and an opaque box leaves the part of its shadow it hides undrawn. Those
// pictures must be the ones each box drawn whole through the distance shader
// makes. Skipped without a display; ctest runs it on a virtual one. With
// UI_BOXES_PNG set, both pictures are written there as PNGs to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/media/encode_png.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/testing/gl_window.h"

namespace cc {
namespace {

constexpr int kWidth = 640, kHeight = 360;

Color rgb(int hex, float alpha = 1) {
  return {float((hex >> 16) & 0xFF) / 255.0f, float((hex >> 8) & 0xFF) / 255.0f, float(hex & 0xFF) / 255.0f, alpha};
}

DrawCommand boxAt(ScreenRect r, Color c) {
  DrawCommand d;
  d.rect = r;
  d.color = c;
  return d;
}

// A screen of the boxes the game's look is made of, at fractional positions as
// a scaled canvas puts them.
FrameDrawList boxes() {
  FrameDrawList f;
  f.width = kWidth;
  f.height = kHeight;
  DrawCommand sky = boxAt({0, 0, kWidth, kHeight}, rgb(0x3A1E5C));  // the backdrop, a gradient
  sky.box.gradient = true;
  sky.box.bottomColor = rgb(0x1B1035);
  f.commands.push_back(sky);
  DrawCommand card = boxAt({20.4f, 30.7f, 260.3f, 90.2f}, rgb(0xFFF8EC));  // a card: radius, outline, shadow
  card.box.radius = 18.7f;
  card.box.outline = 1.3f;
  card.box.outlineColor = rgb(0xE9DCC6);
  card.box.shadow = 12;
  card.box.shadowOffsetY = 6.7f;
  card.box.shadowColor = rgb(0x0A0514, 0.45f);
  f.commands.push_back(card);
  DrawCommand fading = card;  // the same card fading in: its shadow shows through it
  fading.rect.x += 300;
  fading.color.a = 0.6f;
  fading.box.outlineColor.a = 0.6f;
  f.commands.push_back(fading);
  DrawCommand pill = boxAt({40.5f, 150.5f, 151.3f, 42.7f}, rgb(0xFFB938));  // a pill with a gradient
  pill.box.radius = 32;
  pill.box.outline = 1.3f;
  pill.box.outlineColor = rgb(0xE9DCC6);
  pill.box.gradient = true;
  pill.box.bottomColor = rgb(0xF29A1F);
  pill.box.shadow = 12;
  pill.box.shadowOffsetY = 6.7f;
  pill.box.shadowColor = rgb(0x0A0514, 0.45f);
  f.commands.push_back(pill);
  DrawCommand chip = boxAt({220.2f, 150.6f, 43, 43}, rgb(0xE9DCC6));  // a round chip
  chip.box.radius = 1e6f;
  f.commands.push_back(chip);
  DrawCommand edged = boxAt({300, 150, 200, 120}, rgb(0x4B2A7B));  // square corners, a wide outline
  edged.box.outline = 5.3f;
  edged.box.outlineColor = rgb(0xFFB938);
  edged.box.shadow = 8;
  edged.box.shadowColor = rgb(0x0A0514, 0.45f);
  f.commands.push_back(edged);
  DrawCommand ring = boxAt({520.5f, 150.5f, 100, 100}, rgb(0xFFB938));  // a ring, and a wedge of one
  ring.box.radius = 1e6f;
  ring.box.ring = 10.7f;
  f.commands.push_back(ring);
  DrawCommand wedge = ring;
  wedge.rect.y += 110;
  wedge.wedgeFrom = -2;
  wedge.wedgeTo = 1.57f;
  f.commands.push_back(wedge);
  DrawCommand turned = boxAt({60, 250, 150, 60}, rgb(0x007A5E));  // a turned box
  turned.box.radius = 12;
  turned.angle = 0.2f;
  f.commands.push_back(turned);
  DrawCommand tiny = boxAt({240.5f, 260.5f, 6, 6}, rgb(0xC2410C));  // too small to have an inside
  tiny.box.radius = 4;
  tiny.box.outline = 1;
  f.commands.push_back(tiny);
  auto checks = std::make_shared<PictureData>();  // a rounded picture: a gradient of squares, cropped
  checks->width = checks->height = 8;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      checks->rgba.insert(checks->rgba.end(), {uint8_t(x * 32), uint8_t(y * 32), uint8_t((x + y) % 2 * 255), 255});
  DrawCommand photo = boxAt({270.3f, 290.6f, 160.2f, 60.1f}, Color::white());
  photo.picture = checks;
  photo.u1 = 0.75f;
  photo.v0 = 0.25f;
  photo.box.radius = 14;
  photo.box.shadow = 8;
  photo.box.shadowColor = rgb(0x0A0514, 0.45f);
  f.commands.push_back(photo);
  return f;
}

struct UiBoxesGl : ::testing::Test {
  std::unique_ptr<testing::GlWindow> window;
  std::unique_ptr<GlRenderer> renderer;
  std::unique_ptr<testing::Framebuffer> picture;

  void SetUp() override {
    std::string error;
    window = testing::GlWindow::open(kWidth, kHeight, &error);
    if (!window) GTEST_SKIP() << error;
    renderer = GlRenderer::create(findDefaultFont(CENTOCUBI_ASSETS), &error);
    ASSERT_TRUE(renderer) << error;
    picture = std::make_unique<testing::Framebuffer>(kWidth, kHeight);
    ASSERT_TRUE(picture->complete());
  }
  std::vector<uint8_t> drawn(const FrameDrawList& f, bool split, const char* name) {
    renderer->setSplitBoxes(split);
    renderer->draw(f);
    auto pixels = renderer->readPixels(kWidth, kHeight);
    if (const char* folder = std::getenv("UI_BOXES_PNG"))
      writePng(std::string(folder) + "/" + name + ".png", kWidth, kHeight, pixels);
    return pixels;
  }
};

TEST_F(UiBoxesGl, BoxesDrawnInPartsLookAsDrawnWhole) {
  const FrameDrawList f = boxes();
  const auto whole = drawn(f, false, "whole");
  const auto parts = drawn(f, true, "parts");
  ASSERT_EQ(whole.size(), parts.size());
  int worst = 0, differing = 0;
  for (size_t i = 0; i < whole.size(); ++i) {
    const int d = std::abs(int(whole[i]) - int(parts[i]));
    worst = std::max(worst, d);
    differing += d > 0;
  }
  EXPECT_LE(worst, 1) << differing << " channels differ";  // rounding alone
  // And the boxes are there: the card's cream inside, its shadow under it, the backdrop beside it.
  auto at = [&](int x, int y) { return &parts[(size_t(y) * kWidth + size_t(x)) * 4]; };
  EXPECT_EQ(at(150, 75)[0], 0xFF);
  EXPECT_EQ(at(150, 75)[2], 0xEC);
  EXPECT_LT(at(150, 126)[0], at(150, 140)[0]);  // darker just below the card than further down
  EXPECT_EQ(at(150, 75)[3], 0xFF);              // opaque, as a read-back screen is
}

}  // namespace
}  // namespace cc
