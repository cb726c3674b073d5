#include "scenes/question_picture.h"

#include <algorithm>

#include "engine/engine.h"

namespace cc {

Rect QuestionPictureRoom::column() const {
  const UIRect* card = get<UIRect>();
  if (!card) return {};
  const glm::vec2 size = card->size();
  const float h = std::max(0.0f, size.y - 2 * padding);
  const float w = std::max(0.0f, std::min(h * aspect, size.x * widest));
  return {-card->pivot.x * size.x + padding, -card->pivot.y * size.y + padding, w, h};
}

void QuestionPictureRoom::onLateFrame() {
  const UIRect* card = get<UIRect>();
  if (!card) return;
  const glm::vec2 size = card->size();
  if (size.x <= 0 || size.y <= 0) return;
  const Rect col = column();
  bool showing = false;
  for (const Ref<Node>& p : pictures) {
    UIRect* r = p ? p->get<UIRect>() : nullptr;
    if (!r) continue;
    showing = showing || p->activeSelf();
    // The column by anchors: the edge offsets stay the close-up's.
    const glm::vec2 lo = (col.min() + card->pivot * size) / size, hi = (col.max() + card->pivot * size) / size;
    if (r->anchorMin != lo || r->anchorMax != hi) {
      const glm::vec2 offMin = r->anchorMin == r->anchorMax ? glm::vec2(0) : r->offsetMin();
      const glm::vec2 offMax = r->anchorMin == r->anchorMax ? glm::vec2(0) : r->offsetMax();
      r->anchorMin = lo;
      r->anchorMax = hi;
      r->setOffsetMin(offMin);
      r->setOffsetMax(offMax);
    }
  }
  own_.resize(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    UIRect* r = texts[i] ? texts[i]->get<UIRect>() : nullptr;
    if (!r) continue;
    Own& o = own_[i];
    Rect now = r->localRect();
    if (!o.put || now.x != o.putX || now.width != o.putWidth) {  // placed anew by others: its own place
      o.x = now.x;
      o.width = now.width;
    }
    const float left = showing ? std::max(o.x, col.x + col.width + gap) : o.x;
    const float right = std::min(o.x + o.width, (1 - card->pivot.x) * size.x - clearRight);
    now.width = std::max(0.0f, right - left);
    now.x = left;
    if (now != r->localRect()) r->setLocalRect(now);
    const Rect put = r->localRect();
    o.putX = put.x;
    o.putWidth = put.width;
    o.put = true;
  }
}

void QuestionPictureRoom::describe(Describe<QuestionPictureRoom>& d) {
  d.name("QuestionPictureRoom")
      .field("pictures", &QuestionPictureRoom::pictures)
      .field("texts", &QuestionPictureRoom::texts)
      .field("padding", &QuestionPictureRoom::padding)
      .field("gap", &QuestionPictureRoom::gap)
      .field("widest", &QuestionPictureRoom::widest)
      .field("aspect", &QuestionPictureRoom::aspect)
      .field("clearRight", &QuestionPictureRoom::clearRight);
}

}  // namespace cc
