#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/media/decode.h"
#include "engine/media/encode_png.h"
#include "engine/read_file.h"
#include "engine/testing/test_game.h"

namespace cc {
namespace {

std::vector<uint8_t> fixture(const std::string& name) {
  std::ifstream in(std::string(CENTOCUBI_FIXTURES) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::array<int, 4> pixel(const PictureData& p, int x, int y) {
  const uint8_t* px = &p.rgba[size_t(y * p.width + x) * 4];
  return {px[0], px[1], px[2], px[3]};
}

TEST(Decode, PngGivesRgbaTopRowFirst) {
  auto d = decodePicture(fixture("red_green_blue_white.png"), "rgbw");
  ASSERT_TRUE(d) << d.error;
  EXPECT_EQ(d.value->name, "rgbw");
  ASSERT_EQ(d.value->width, 2);
  ASSERT_EQ(d.value->height, 2);
  EXPECT_EQ(pixel(*d.value, 0, 0), (std::array{255, 0, 0, 255}));
  EXPECT_EQ(pixel(*d.value, 1, 0), (std::array{0, 255, 0, 255}));
  EXPECT_EQ(pixel(*d.value, 0, 1), (std::array{0, 0, 255, 255}));
  EXPECT_EQ(pixel(*d.value, 1, 1), (std::array{255, 255, 255, 128}));
}

TEST(Decode, AWrittenPngReadsBackPixelForPixel) {
  testing::TempDir dir;
  const std::vector<uint8_t> rgba = {
      255, 0,   0,   255, 0,  255, 0,  255, 0,  0,  255, 255,
      255, 255, 255, 128, 10, 20,  30, 40,  50, 60, 70,  80};  // 2x3, the last row half transparent
  const auto file = dir.path() / "shot.png";
  std::string why;
  ASSERT_TRUE(writePng(file.string(), 2, 3, rgba, &why)) << why;
  const auto bytes = readWholeFile(file).bytes;
  auto d = decodePicture({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, "shot");
  ASSERT_TRUE(d) << d.error;
  EXPECT_EQ(d.value->width, 2);
  EXPECT_EQ(d.value->height, 3);
  EXPECT_EQ(d.value->rgba, rgba);

  EXPECT_FALSE(writePng((dir.path() / "no such folder" / "shot.png").string(), 2, 3, rgba, &why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(writePng(file.string(), 4, 4, rgba, &why)) << "fewer pixels than the size asks for";
}

TEST(Decode, JpegGivesOpaqueRgba) {
  auto d = decodePicture(fixture("blue.jpg"), "blue");
  ASSERT_TRUE(d) << d.error;
  ASSERT_EQ(d.value->width, 8);
  ASSERT_EQ(d.value->height, 4);
  auto px = pixel(*d.value, 3, 2);
  EXPECT_LT(px[0], 20);
  EXPECT_LT(px[1], 20);
  EXPECT_GT(px[2], 235);
  EXPECT_EQ(px[3], 255);
}

TEST(Decode, WavAndOggGiveSixteenBitSamples) {
  auto wav = decodeSoundClip(fixture("beep.wav"), "beep");
  ASSERT_TRUE(wav) << wav.error;
  EXPECT_EQ(wav.value->sampleRate, 8000);
  EXPECT_EQ(wav.value->channels, 1);
  ASSERT_EQ(wav.value->samples.size(), 80u);
  EXPECT_EQ(wav.value->samples[0], 0);
  EXPECT_NEAR(wav.value->samples[6], 10000 * std::sin(6 / 4.0), 1);

  // 8-bit unsigned stereo: silence (128) becomes 0, the top value nearly full scale.
  auto wide = decodeSoundClip(fixture("beep_8bit_stereo.wav"), "wide");
  ASSERT_TRUE(wide) << wide.error;
  EXPECT_EQ(wide.value->channels, 2);
  ASSERT_EQ(wide.value->samples.size(), 80u);
  EXPECT_EQ(wide.value->samples[0], 0);
  EXPECT_GT(wide.value->samples[1], 32000);

  auto ogg = decodeSoundClip(fixture("beep.ogg"), "beep");
  ASSERT_TRUE(ogg) << ogg.error;
  EXPECT_EQ(ogg.value->sampleRate, 8000);
  EXPECT_EQ(ogg.value->channels, 1);
  EXPECT_NEAR(ogg.value->length(), 0.1, 0.01);
  int16_t loudest = 0;
  for (int16_t s : ogg.value->samples) loudest = std::max<int16_t>(loudest, s);
  EXPECT_GT(loudest, 6000);  // a 0.3 full-scale tone, not silence
}

TEST(Decode, BrokenInputIsAnErrorValue) {
  auto cut = [](std::vector<uint8_t> v, size_t n) {
    v.resize(std::min(n, v.size()));
    return v;
  };
  auto text = [](const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool picture;
  } cases[] = {
      {"empty picture", {}, true},
      {"text as picture", text("<html>404</html>"), true},
      {"truncated png", cut(fixture("red_green_blue_white.png"), 40), true},
      {"truncated jpeg", cut(fixture("blue.jpg"), 120), true},
      {"huge dimensions", fixture("huge_dimensions.png"), true},
      {"empty sound", {}, false},
      {"text as sound", text("Not Found"), false},
      {"truncated wav", cut(fixture("beep.wav"), 30), false},
      {"truncated ogg", cut(fixture("beep.ogg"), 200), false},
  };
  for (auto& c : cases) {
    std::string error = c.picture ? decodePicture(c.bytes, "x").error : decodeSoundClip(c.bytes, "x").error;
    bool got = c.picture ? bool(decodePicture(c.bytes, "x")) : bool(decodeSoundClip(c.bytes, "x"));
    EXPECT_FALSE(got) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  EXPECT_NE(decodePicture(fixture("huge_dimensions.png"), "x").error.find("size out of range"), std::string::npos);
}

}  // namespace
}  // namespace cc
