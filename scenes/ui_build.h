#pragma once
// Small helpers the scene builders share: a placement, nodes with rectangles,
// backdrops, cards, labels, buttons, overlays and dialogs, all in the game's
// style (scenes/style.h), and the music object. A screen built with these
// takes the game's look. Main thread only; for scene builders.

#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "scenes/style.h"

namespace cc::build {

// The style's colours under the names the builders have always used.
inline constexpr Color kInk = style::kInk;                           // text on cards
inline constexpr Color kPaper = style::kOnDark;                      // text on the backdrop
inline constexpr Color kNight = style::kSkyBottom;                   // the backdrop
inline constexpr Color kGold = style::kAmber;                        // what matters most
inline constexpr Color kSlot = style::kCard;                         // cards and plain buttons
inline constexpr Color kDim = style::kScrim;                         // under overlays
inline constexpr const Color* kPlayerColors = style::kPlayerColors;  // six of them

// Where a node sits in its parent: one anchor point, the pivot's offset from it, a size.
struct Place {
  glm::vec2 anchor{0.5f, 0.5f};
  glm::vec2 position{0, 0};
  glm::vec2 size{100, 100};
  glm::vec2 pivot{0.5f, 0.5f};
};
inline const Place kStretch{{-1, -1}, {0, 0}, {0, 0}};  // anchors (0,0)-(1,1): fills the parent

Node& uiNode(Engine& e, const char* name, Node* parent, const Place& p);
// The player's text size (1, 1.25 or 1.5): a screen gives its texts room for it when it is built.
float textScale(Engine& e);
// The canvas units a one-line text takes at `scale`, on the wide side of the
// game's fonts: a box this wide holds each of its words whole.
float textWidth(std::string_view text, float size, bool bold, float scale);
// The height of `lines` lines of a text at `scale`, or of `text` wrapped between words at `width`.
float textHeight(float size, float scale, int lines = 1);
float textHeight(std::string_view text, float size, bool bold, float scale, float width);
// A flat colour on a node.
Image& panel(Node& n, Color c, bool catchesPointer = true);
// A rounded card with a soft shadow (a light card also gets a thin edge).
Image& card(Node& n, Color c, float radius = style::kRadius, bool catchesPointer = true);
// A circle on a square node.
Image& round(Node& n, Color c, bool catchesPointer = false);
// The text colour that reads best on a background: the ink or the light text.
Color inkOn(Color background);
// A text on an existing node (it lets the pointer through).
Text& textOn(Node& n, std::string text, float size, Color c = kInk, TextAlign align = TextAlign::MiddleCenter);
Text& label(Engine& e, Node* parent, const char* name, const Place& p, std::string text, float size, Color c = kInk,
            TextAlign align = TextAlign::MiddleCenter);
// A card with a bold caption in the colour that reads on it, and a Button that
// sinks when pressed, shows the keyboard focus and taps.
Button& button(Engine& e, Node* parent, const char* name, const Place& p, std::string caption, Color c);
// The root of a screen: a canvas (drawn at `sortOrder`) over the game's backdrop, a violet gradient.
Node& screenCanvas(Engine& e, const char* name, int sortOrder = 0);
// A root canvas that covers what lies under it, drawn at `sortOrder`, fading in.
Node& overlay(Engine& e, const char* name, int sortOrder);
// Lays a card's children out from its top, one under the other, centred
// across it; the card is as tall as they need (their texts grow with the
// player's text size).
LinearLayout& stack(Node& card, float gap = style::kGap, float padding = style::kGapLarge);
// A row of a stack, `height` tall: its children side by side, centred on it.
Node& row(Engine& e, Node& stack, const char* name, float height, float gap = style::kGap);
// A centred card on an overlay, for pause and end screens.
Node& dialog(Engine& e, Node& overlay, const char* name, glm::vec2 size);
// Confetti over a screen, falling from its top: hidden until the screen's
// owner shows it and plays each piece's "Fall".
Node& confetti(Engine& e, Node& screen);
// A white disc with a soft edge (round wheel slices and the like).
Picture disc();
MethodBinding call(Node& target, const char* method);
// Looping music carried over scene loads: an object tagged "Music" (a newer one
// with the same clip gives way to the one already playing).
Node& musicObject(Engine& e, const SoundClip& clip);
// The object tagged "Sound" whose source plays the effects; made when missing.
Node& effectsObject(Engine& e);

}  // namespace cc::build
