#include <algorithm>

#include "engine/engine.h"
#include "engine/ui/text_fit.h"
#include "engine/ui/ui_geometry.h"

namespace cc {

namespace {

float perLetter(float px, bool bold) { return px * (bold ? 0.6f : 0.55f); }

size_t letters(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// Calls `word` with each word of `line`, split at spaces.
template <class F>
void eachWord(std::string_view line, F word) {
  size_t from = 0;
  while (from <= line.size()) {
    size_t to = line.find(' ', from);
    if (to == std::string_view::npos) to = line.size();
    if (to > from) word(line.substr(from, to - from));
    from = to + 1;
  }
}

template <class F>
void eachLine(std::string_view text, F line) {
  size_t from = 0;
  for (;;) {
    size_t to = text.find('\n', from);
    line(text.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from));
    if (to == std::string_view::npos) return;
    from = to + 1;
  }
}

float widestWord(std::string_view text, float px, bool bold) {
  float w = 0;
  eachLine(text, [&](std::string_view line) {
    eachWord(line, [&](std::string_view word) { w = std::max(w, float(letters(word)) * perLetter(px, bold)); });
  });
  return w;
}

}  // namespace

float estimatedTextWidth(std::string_view text, float px, bool bold) {
  float w = 0;
  eachLine(text, [&](std::string_view line) { w = std::max(w, float(letters(line)) * perLetter(px, bold)); });
  return w;
}

int estimatedLines(std::string_view text, float px, bool bold, float width) {
  const float space = perLetter(px, bold);
  int lines = 0;
  eachLine(text, [&](std::string_view line) {
    int here = 1;
    float at = 0;
    eachWord(line, [&](std::string_view word) {
      const float w = float(letters(word)) * perLetter(px, bold);
      if (at > 0 && at + space + w > width) {
        ++here;
        at = w;
      } else {
        at += (at > 0 ? space : 0) + w;
      }
    });
    lines += here;
  });
  return lines;
}

void TextFit::fit() {
  Text* text = node().get<Text>();
  Node* grows = box ? box.get() : &node();
  UIRect* boxRect = grows ? grows->get<UIRect>() : nullptr;
  UIRect* own = node().get<UIRect>();
  if (!text || !boxRect || !own) return;
  // The box's parent's rectangle, found once: the box's size, its text's and
  // its new size all come from it, where asking each would climb the tree again.
  const bool inParent = grows->parent() && !grows->get<Canvas>();
  const Rect parentOwn = inParent ? ui::placementOf(*grows->parent()).own : Rect{};
  const auto sizeOfBox = [&] {
    if (!inParent) return boxRect->size();
    const Rect r = ui::rectInParent(*boxRect, parentOwn);
    return glm::vec2(r.width, r.height);
  };
  const glm::vec2 boxSize = sizeOfBox();
  const auto sizeOfText = [&] {
    if (&own->node() == grows) return boxSize;
    if (own->node().parent() != grows || own->get<Canvas>()) return own->size();
    const Rect boxOwn{-boxRect->pivot.x * boxSize.x, -boxRect->pivot.y * boxSize.y, boxSize.x, boxSize.y};
    const Rect r = ui::rectInParent(*own, boxOwn);
    return glm::vec2(r.width, r.height);
  };
  // A size set by someone else (the builder, a portrait placement) is the new least.
  if (glm::any(glm::greaterThan(glm::abs(boxSize - fitted_), glm::vec2(0.01f)))) least = boxSize;
  if (text->fontSize != shrunkSize_) ownSize_ = text->fontSize;
  if (text->alignment != setAlign_) ownAlign_ = text->alignment;
  const float scale = engine().service<UIScreen>().textScale;
  float px = ownSize_ * scale;
  // What of the box is not the text's (its edges, a picture beside it), kept as the box grows.
  const glm::vec2 edges = grows == &node() ? glm::vec2(0) : boxSize - sizeOfText();
  const glm::vec2 around = edges + padding;
  glm::vec2 size = least;
  if (widen || oneLine)
    size.x = std::max(
        size.x,
        (oneLine ? estimatedTextWidth(text->text, px, text->bold) : widestWord(text->text, px, text->bold)) + around.x);
  const float inner = std::max(1.0f, size.x - around.x);
  auto linesAt = [&](float at) { return text->text.empty() ? 1 : estimatedLines(text->text, at, text->bold, inner); };
  // The least height holds the text as it is drawn; the padding is room kept only once the box grows.
  const float room = least.y - edges.y;
  bool tall = false;
  const bool shrinks = shrinkTo > 0;
  if (shrinks) {
    const float smallest = std::min(px, shrinkTo), step = std::max(0.5f, (px - smallest) / 20);
    while (px > smallest && float(linesAt(px)) * lineHeight(px) > room) px = std::max(smallest, px - step);
    tall = float(linesAt(px)) * lineHeight(px) > room;
  }
  if (!shrinks || tall) size.y = std::max(size.y, float(linesAt(px)) * lineHeight(px) + around.y);
  if (glm::any(glm::greaterThan(glm::abs(size - boxSize), glm::vec2(0.01f)))) {
    if (inParent)
      boxRect->sizeDelta =
          size - (boxRect->anchorMax - boxRect->anchorMin) * glm::vec2(parentOwn.width, parentOwn.height);
    else
      boxRect->setSize(size);
    fitted_ = sizeOfBox();
  } else {
    fitted_ = boxSize;
  }
  if (shrinks) {
    text->fontSize = shrunkSize_ = px / scale;
    // Horizontal part kept; a text taller than its room starts at the top.
    text->alignment = setAlign_ = tall ? TextAlign(int(ownAlign_) % 3) : ownAlign_;
  }
}

void TextFit::describe(Describe<TextFit>& d) {
  d.name("TextFit")
      .field("box", &TextFit::box)
      .field("least", &TextFit::least)
      .field("padding", &TextFit::padding)
      .field("widen", &TextFit::widen)
      .field("oneLine", &TextFit::oneLine)
      .field("shrinkTo", &TextFit::shrinkTo)
      .method("fit", &TextFit::fit);
}

}  // namespace cc
