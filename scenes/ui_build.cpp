#include "scenes/ui_build.h"

#include <algorithm>
#include <cmath>

#include "content/orv_global_music.h"
#include "engine/animation/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/text_fit.h"
#include "scenes/button_look.h"
#include "scenes/effect_sounds.h"
#include "scenes/fade_in.h"

namespace cc::build {

Node& uiNode(Engine& e, const char* name, Node* parent, const Place& p) {
  Node& n = e.createNode(name, parent);
  auto& r = n.add<UIRect>();
  if (p.anchor.x < 0) {
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.sizeDelta = {0, 0};
  } else {
    r.anchorMin = r.anchorMax = p.anchor;
    r.sizeDelta = p.size;
  }
  r.pivot = p.pivot;
  r.anchoredPosition = p.position;
  return n;
}

Image& panel(Node& n, Color c, bool catchesPointer) {
  auto& img = n.add<Image>();
  img.color = c;
  img.raycastTarget = catchesPointer;
  return img;
}

Image& card(Node& n, Color c, float radius, bool catchesPointer) {
  Image& img = panel(n, c, catchesPointer);
  img.cornerRadius = radius;
  img.shadowBlur = style::kShadowBlur;
  img.shadowOffset = style::kShadowDrop;
  img.shadowColor = style::kShadow;
  if (style::luminance(c) > 0.5f) {
    img.outlineWidth = 2;
    img.outlineColor = style::kCardEdge;
  }
  return img;
}

Image& round(Node& n, Color c, bool catchesPointer) {
  Image& img = panel(n, c, catchesPointer);
  img.cornerRadius = 1e6f;  // the renderer caps it at half the shorter side
  return img;
}

Color inkOn(Color background) {
  return style::contrast(style::kInk, background) >= style::contrast(style::kOnDark, background) ? style::kInk
                                                                                                 : style::kOnDark;
}

float textScale(Engine& e) { return e.service<UIScreen>().textScale; }

float textWidth(std::string_view text, float size, bool bold, float scale) {
  return estimatedTextWidth(text, size * scale, bold);
}

float textHeight(float size, float scale, int lines) { return float(lines) * lineHeight(size * scale); }

float textHeight(std::string_view text, float size, bool bold, float scale, float width) {
  return textHeight(size, scale, estimatedLines(text, size * scale, bold, width));
}

Text& textOn(Node& n, std::string text, float size, Color c, TextAlign align) {
  auto& t = n.add<Text>();
  t.text = std::move(text);
  t.fontSize = size;
  t.color = c;
  t.alignment = align;
  t.raycastTarget = false;
  n.add<TextFit>();  // the room it needs at the player's text size
  return t;
}

Text& label(Engine& e, Node* parent, const char* name, const Place& p, std::string text, float size, Color c,
            TextAlign align) {
  return textOn(uiNode(e, name, parent, p), std::move(text), size, c, align);
}

Button& button(Engine& e, Node* parent, const char* name, const Place& p, std::string caption, Color c) {
  Node& n = uiNode(e, name, parent, p);
  Image& face = card(n, c, style::kRadius);
  if (c == style::kAmber) {
    face.gradient = true;
    face.gradientBottom = style::kAmberDeep;
  }
  Text& text = label(e, &n, "Text", kStretch, std::move(caption), style::kTextButton, inkOn(c));
  text.bold = true;
  auto& fit = *text.node().get<TextFit>();  // the button grows around its caption
  fit.box = &n;
  fit.padding = {32, 12};
  // In a row the buttons widen to keep their captions on one line.
  if (auto* r = parent ? parent->get<LinearLayout>() : nullptr;
      r && r->direction == LinearLayout::Direction::Horizontal)
    fit.oneLine = true;
  auto& b = n.add<Button>();
  // States show by size and by the focus ring; the tints stay gentle so the caption keeps its contrast.
  b.highlightedColor = {1, 1, 1, 1};
  b.selectedColor = {1, 1, 1, 1};
  b.pressedColor = {0.92f, 0.92f, 0.92f, 1};
  b.disabledColor = {0.75f, 0.75f, 0.75f, 1};
  auto& look = n.add<ButtonLook>();
  look.face = &face;
  look.tap = effectSounds(e).tap;
  return b;
}

Node& screenCanvas(Engine& e, const char* name, int sortOrder) {
  Node& n = uiNode(e, name, nullptr, kStretch);
  n.add<Canvas>().sortOrder = sortOrder;
  UIScreen& screen = e.service<UIScreen>();  // the focus ring in the style, round every screen's controls
  screen.focusColor = style::kFocus;
  screen.focusWidth = style::kFocusOutline;
  Image& sky = panel(n, style::kSkyTop, false);
  sky.gradient = true;
  sky.gradientBottom = style::kSkyBottom;
  n.add<FadeIn>();
  return n;
}

Node& overlay(Engine& e, const char* name, int sortOrder) {
  Node& n = uiNode(e, name, nullptr, kStretch);
  n.add<Canvas>().sortOrder = sortOrder;
  panel(n, kDim);
  n.add<FadeIn>();
  return n;
}

LinearLayout& stack(Node& card, float gap, float padding) {
  auto& l = card.add<LinearLayout>();
  l.spacing = gap;
  l.padding = {padding, padding, padding, padding};
  l.resizeToFit = true;
  l.centre = true;
  return l;
}

Node& row(Engine& e, Node& stack, const char* name, float height, float gap) {
  Node& n = uiNode(e, name, &stack, {{0.5f, 1}, {0, 0}, {100, height}});
  auto& l = n.add<LinearLayout>();
  l.direction = LinearLayout::Direction::Horizontal;
  l.spacing = gap;
  l.resizeToFit = true;
  l.fitAcross = true;  // as tall as its tallest button
  l.centre = true;
  return n;
}

Node& dialog(Engine& e, Node& over, const char* name, glm::vec2 size) {
  Node& n = uiNode(e, name, &over, {{0.5f, 0.5f}, {0, 0}, size});
  card(n, style::kCard, style::kRadiusLarge, true);
  return n;
}

// A white disc with a soft edge, for round wheel slices and the like.
Picture disc() {
  constexpr int kSize = 256;
  auto p = std::make_shared<PictureData>();
  p->name = "disc";
  p->width = p->height = kSize;
  p->rgba.resize(size_t(kSize) * kSize * 4);
  const float r = kSize / 2.0f;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      float d = std::hypot(float(x) + 0.5f - r, float(y) + 0.5f - r);
      uint8_t* px = &p->rgba[(size_t(y) * kSize + size_t(x)) * 4];
      px[0] = px[1] = px[2] = 255;
      px[3] = uint8_t(255.0f * std::clamp(r - d, 0.0f, 1.0f));
    }
  return p;
}

// Confetti: pieces in the players' colours falling
// and turning, each on a clip of its own length so they never march in step.
Node& confetti(Engine& e, Node& screen) {
  Node& root = uiNode(e, "Confetti", &screen, kStretch);
  for (int i = 0; i < 28; ++i) {
    const float x = -900.0f + float((i * 137) % 1800), size = 22.0f + float((i * 7) % 18);
    Node& piece =
        uiNode(e, ("Piece" + std::to_string(i + 1)).c_str(), &root, {{0.5f, 1}, {x, 60}, {size, size * 1.6f}});
    panel(piece, kPlayerColors[i % 6], false).cornerRadius = 6;
    auto fall = std::make_shared<AnimationClipData>();
    fall->name = "Fall";
    fall->wrapMode = WrapMode::Loop;
    const float length = style::kCelebrate + float((i * 53) % 100) / 60.0f, drift = float((i * 71) % 240) - 120.0f;
    fall->animate("", "UIRect", "anchoredPosition.y", {{0, 60.0f + float((i * 97) % 400)}, {length, -1600}});
    fall->animate("", "UIRect", "anchoredPosition.x", {{0, x}, {length / 2, x + drift}, {length, x}});
    fall->animate("", "Transform", "scale.x",
                  {{0, 1}, {length / 4, -1}, {length / 2, 1}, {length * 0.75f, -1}, {length, 1}});
    piece.add<Animation>().addClip(fall);
  }
  root.setActive(false);
  return root;
}

MethodBinding call(Node& target, const char* method) { return MethodBinding{Ref<Node>(&target), method, {}}; }

Node& musicObject(Engine& e, const SoundClip& clip) {
  Node& music = e.createNode("Music");
  music.tag = "Music";
  auto& source = music.add<AudioSource>();
  source.channel = AudioChannel::Music;
  source.clip = clip;
  source.loop = true;
  source.playOnStart = true;
  source.volume = 0.6f;
  music.add<OrvGlobalMusic>();
  return music;
}

Node& effectsObject(Engine& e) {
  if (Node* n = e.findWithTag("Sound")) return *n;
  Node& sound = e.createNode("Sound");
  sound.tag = "Sound";
  sound.add<AudioSource>();
  return sound;
}

}  // namespace cc::build
