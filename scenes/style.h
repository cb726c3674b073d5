#pragma once
// The game's look, written down once: colours, type sizes, spacing, corner
// radii, shadows and motion timings. Scene builders take every visual value
// from here (through the helpers of ui_build.h), so a screen added later looks
// like the others. docs/style.md shows it. Sizes are canvas units of the
// 1920x1080 reference canvas (1080x1920 in a portrait window: scenes/portrait.h);
// the smallest text stays at 16 pixels or more down to an 800x600 window and a
// 720 pixel wide portrait one.

#include "engine/color.h"

namespace cc {
class Engine;
}

namespace cc::style {

constexpr Color rgb(int hex, float alpha = 1) {
  return {float((hex >> 16) & 0xFF) / 255.0f, float((hex >> 8) & 0xFF) / 255.0f, float(hex & 0xFF) / 255.0f, alpha};
}

// ---- colours ----
// A warm night: violet backdrop, cream cards with dark ink, amber for what
// matters most (play, the bonus, the countdown), coral for lives.
inline constexpr Color kSkyTop = rgb(0x3A1E5C);
inline constexpr Color kSkyBottom = rgb(0x1B1035);
inline constexpr Color kSurface = rgb(0x4B2A7B);      // raised parts on the backdrop: chips, the pause button
inline constexpr Color kSurfaceHigh = rgb(0x5A3A8C);  // their outline
inline constexpr Color kCard = rgb(0xFFF8EC);         // question panel, answer cards, panels
inline constexpr Color kCardEdge = rgb(0xE9DCC6);
inline constexpr Color kInk = rgb(0x2A1E3A);      // text on cards and on amber
inline constexpr Color kInkSoft = rgb(0x5B4B6E);  // secondary text on cards
inline constexpr Color kOnDark = rgb(0xFFF8EC);   // text on the backdrop
inline constexpr Color kOnDarkSoft = rgb(0xD9CCEB);
inline constexpr Color kAmber = rgb(0xFFB938);
inline constexpr Color kAmberDeep = rgb(0xF29A1F);  // the amber gradient's bottom
inline constexpr Color kCoral = rgb(0xFF6B5B);      // hearts
inline constexpr Color kFocus = rgb(0xFFFFFF);      // keyboard focus ring, with a dark edge outside it
inline constexpr Color kScrim = rgb(0x120A22);      // under pause and end panels: the quiz does not show through
inline constexpr Color kShadow = rgb(0x0A0514, 0.45f);
// Right and wrong: bluish green and vermillion, told apart with every common
// colour blindness, always with a ✓ or ✗ as well; white text on both.
inline constexpr Color kRight = rgb(0x007A5E);
inline constexpr Color kWrong = rgb(0xC2410C);
inline constexpr Color kOnState = rgb(0xFFFFFF);
inline constexpr Color kLocked = rgb(0x6E6480);  // completed wheel slices
inline constexpr Color kPlayerColors[] = {rgb(0xFFB938), rgb(0x7FC8F8), rgb(0x9BE08C),
                                          rgb(0xFF9F8F), rgb(0xD4A8FF), rgb(0xFFD98C)};
// Wheel slices, easy to hard: light enough for dark ink on them.
inline constexpr Color kCategoryColors[] = {rgb(0x8FD98A), rgb(0xFFC95C), rgb(0xFF8A7A), rgb(0x7FC8F8), rgb(0xD4A8FF)};

// The world outdoors, in daylight: a green meadow, a pale path, golden blocks
// with dark numbers. assets/models/make_models.py reads these lines too, so
// the models it writes take their colours from here: keep them one a line.
inline constexpr Color kWorldGrass = rgb(0x7CB95A);
inline constexpr Color kWorldGrassDeep = rgb(0x5E9E48);  // the meadow's darker patches
inline constexpr Color kWorldPath = rgb(0xE6D3A3);
inline constexpr Color kWorldGold = rgb(0xF2B53A);       // the blocks
inline constexpr Color kWorldGoldTaken = rgb(0x9A8A70);  // a taken block on the map
inline constexpr Color kWorldNumber = rgb(0x3A2418);     // the blocks' numbers
inline constexpr Color kWorldBark = rgb(0x7A5234);
inline constexpr Color kWorldLeaves = rgb(0x3F8F47);
inline constexpr Color kWorldLeavesLight = rgb(0x6DB552);
inline constexpr Color kWorldPine = rgb(0x2F7347);
inline constexpr Color kWorldRock = rgb(0x9C978F);
inline constexpr Color kWorldHedge = rgb(0x3C8241);
inline constexpr Color kWorldWood = rgb(0xB07D4F);
inline constexpr Color kWorldSkin = rgb(0xF5C9A0);
inline constexpr Color kWorldCheek = rgb(0xF08C8C);
inline constexpr Color kWorldShirt = rgb(0x4B7BE5);
inline constexpr Color kWorldTrousers = rgb(0x3A3F63);
inline constexpr Color kWorldShoes = rgb(0x5B3A2A);
inline constexpr Color kWorldHair = rgb(0x5A3522);
inline constexpr Color kWorldEyes = rgb(0x221A2E);
inline constexpr Color kWorldSkyTop = rgb(0x5C9DE0);
inline constexpr Color kWorldSkyHorizon = rgb(0xCDE4F2);  // also the fog
inline constexpr Color kWorldHills = rgb(0x8DBE8A);       // far hills, before the fog
inline constexpr Color kWorldSun = rgb(0xFFF3C4);
inline constexpr Color kWorldMarker = rgb(0xFFD54F);  // the click marker's ring

// ---- type (canvas units) ----
inline constexpr float kTextCaption = 44;  // the smallest text: 16.5 px at 720 px wide
inline constexpr float kTextBody = 52;
inline constexpr float kTextButton = 56;
inline constexpr float kTextAnswer = 58;
inline constexpr float kTextQuestion = 68;  // bold
inline constexpr float kTextTitle = 96;     // bold
inline constexpr float kTextDisplay = 160;  // the logo

// ---- spacing, radii, shadows ----
inline constexpr float kGap = 24;
inline constexpr float kGapLarge = 48;
inline constexpr float kMargin = 40;  // from the screen's edge
inline constexpr float kRadiusSmall = 18;
inline constexpr float kRadius = 28;
inline constexpr float kRadiusLarge = 40;
inline constexpr float kOutline = 4;
inline constexpr float kFocusOutline = 8;  // the focus ring, and the victory card's amber edge
inline constexpr float kShadowBlur = 18;
inline constexpr float kShadowDrop = 10;

// ---- motion (seconds) ----
inline constexpr float kPress = 0.08f;     // a button pressed in, and let go
inline constexpr float kAnswerIn = 0.28f;  // answer cards slide in
inline constexpr float kAnswerStagger = 0.06f;
inline constexpr float kJudge = 0.25f;  // a card turning right or wrong
inline constexpr float kShake = 0.4f;
inline constexpr float kScorePop = 0.3f;
inline constexpr float kFade = 0.25f;  // screens fading in
inline constexpr float kWheelSpin = 1.6f;
inline constexpr float kCelebrate = 2.4f;
inline constexpr float kTickFrom = 5;  // the last seconds tick

// The player's wish for less movement (the settings screen keeps it): slides,
// shakes, spins and confetti are left out; colours and icons still change.
bool reducedMotion(Engine& e);

// ---- checks ----
// The relative luminance and contrast ratio of the web's accessibility rules
// (alpha ignored: pass colours already composed over what lies under them).
float luminance(Color c);
float contrast(Color a, Color b);
// `top` laid over `under` by its alpha.
Color over(Color top, Color under);

}  // namespace cc::style
