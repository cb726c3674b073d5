#include "quiz/ui_text.h"

#include <charconv>
#include <cmath>

#include "engine/engine.h"
#include "engine/ui/ui.h"

namespace cc::quiz {

std::string numberText(double value) {
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
    return std::to_string(static_cast<long long>(value));
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(value));
  return std::string(buf, r.ptr);
}

Text* textOn(Node* node) { return node ? node->get<Text>() : nullptr; }

Text* childText(Node* node) { return node ? textOn(node->child("Text")) : nullptr; }

void setText(Text* text, std::string value) {
  if (text) text->text = std::move(value);
}

void trimEnd(std::string& text, size_t count) { text.resize(text.size() - std::min(count, text.size())); }

int roundHalfEven(double value) {
  double r = std::nearbyint(value);  // the default rounding mode rounds halves to even
  if (r > 2e9) return 2000000000;
  if (r < -2e9) return -2000000000;
  return static_cast<int>(r);
}

}  // namespace cc::quiz
