#include <cmath>
#include <numbers>

#include "engine/engine.h"
#include "engine/ui/ui_walk.h"

namespace cc {

namespace {

constexpr float kTurn = 2 * std::numbers::pi_v<float>;

// Canvas units to screen pixels for one canvas.
struct ToScreen {
  float scale, height;
  float textScale = 1;
  glm::vec2 point(glm::vec2 p) const { return {p.x * scale, height - p.y * scale}; }
  ScreenRect rect(const Rect& r) const {
    return {r.x * scale, height - (r.y + r.height) * scale, r.width * scale, r.height * scale};
  }
};

Color multiply(Color a, Color b, float alpha) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a * alpha}; }

bool overlaps(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Places a command on the rectangle r of the node's own space: axis-aligned
// rectangles map directly; turned ones keep their size and carry the angle.
void place(DrawCommand& cmd, const Rect& r, const ui::WalkState& s, const ToScreen& to) {
  const glm::mat3& m = s.place.toCanvas;
  if (m[0][1] == 0 && m[1][0] == 0) {
    cmd.rect = to.rect(ui::bounds(m, r));
  } else {
    glm::vec2 c = to.point(ui::apply(m, r.center()));
    glm::vec2 size =
        glm::vec2(r.width * glm::length(glm::vec2(m[0])), r.height * glm::length(glm::vec2(m[1]))) * to.scale;
    cmd.rect = {c.x - size.x / 2, c.y - size.y / 2, size.x, size.y};
    cmd.angle = std::atan2(m[0][1], m[0][0]);
  }
  if (s.clipped) cmd.clip = to.rect(s.clip);
}

// The picture's aspect kept inside r, centred.
Rect fitAspect(const Rect& r, const Picture& p) {
  if (!p || p->width <= 0 || p->height <= 0 || r.width <= 0 || r.height <= 0) return r;
  float aspect = float(p->width) / float(p->height);
  if (r.width / r.height > aspect) {
    float w = r.height * aspect;
    return {r.x + (r.width - w) / 2, r.y, w, r.height};
  }
  float h = r.width / aspect;
  return {r.x, r.y + (r.height - h) / 2, r.width, h};
}

// Crops a filled image: the rectangle and the picture area shrink along the fill.
bool applyFill(const Image& img, Rect& r, DrawCommand& cmd) {
  if (!img.filled) return true;
  float f = std::clamp(img.fillAmount, 0.0f, 1.0f);
  if (std::isnan(img.fillAmount) || f <= 0) return false;
  switch (img.fillMethod) {
    case Image::FillMethod::Horizontal:
      if (img.fillOrigin == 1) {
        r.x += r.width * (1 - f);
        cmd.u0 = 1 - f;
      } else {
        cmd.u1 = f;
      }
      r.width *= f;
      break;
    case Image::FillMethod::Vertical:  // v runs from the picture's top row down
      if (img.fillOrigin == 1) {
        r.y += r.height * (1 - f);
        cmd.v1 = f;
      } else {
        cmd.v0 = 1 - f;
      }
      r.height *= f;
      break;
    case Image::FillMethod::Radial360: {
      static constexpr float kStart[4] = {-kTurn / 4, 0, kTurn / 4, kTurn / 2};  // bottom, right, top, left
      float start = kStart[std::clamp(img.fillOrigin, 0, 3)];
      cmd.wedgeFrom = img.fillClockwise ? start - f * kTurn : start;
      cmd.wedgeTo = img.fillClockwise ? start : start + f * kTurn;
      break;
    }
  }
  return true;
}

void emitGraphic(const Graphic& g, uint32_t kind, const ui::WalkState& s, const ToScreen& to, FrameDrawList& out) {
  const Color color = multiply(g.color, g.tint, s.alpha);
  if (color.a <= 0) return;
  if ((kind & ui::kText) && static_cast<const Text*>(&g)->text.empty()) return;
  // Made where it stays: a command is large, and most are kept.
  DrawCommand& cmd = out.commands.emplace_back();
  cmd.color = color;
  Rect r = s.place.own;
  if (kind & ui::kText) {
    auto* t = static_cast<const Text*>(&g);
    cmd.kind = DrawCommand::Kind::Text;
    cmd.text = t->text;
    cmd.align = t->alignment;
    const float px = to.scale * glm::length(glm::vec2(s.place.toCanvas[1]));
    cmd.fontSize = t->fontSize * to.textScale * px;
    cmd.type.bold = t->bold;
    cmd.type.outline = t->outlineWidth * px;
    cmd.type.outlineColor = multiply(t->outlineColor, g.tint, s.alpha);
    cmd.type.shadow = t->shadowOffset * px;
    cmd.type.shadowColor = multiply(t->shadowColor, g.tint, s.alpha);
  } else if (kind & ui::kImage) {
    auto* img = static_cast<const Image*>(&g);
    if (img->picture) cmd.picture = img->picture;
    if (img->preserveAspect) r = fitAspect(r, img->picture);
    if (!applyFill(*img, r, cmd)) {
      out.commands.pop_back();
      return;
    }
    const float px = to.scale * glm::length(glm::vec2(s.place.toCanvas[1]));
    BoxStyle& b = cmd.box;
    b.radius = img->cornerRadius * px;
    b.outline = img->outlineWidth * px;
    b.outlineColor = multiply(img->outlineColor, g.tint, s.alpha);
    b.shadow = img->shadowBlur * px;
    b.shadowOffsetY = img->shadowOffset * px;
    b.shadowColor = multiply(img->shadowColor, {1, 1, 1, 1}, s.alpha);
    b.gradient = img->gradient;
    b.bottomColor = multiply(img->gradientBottom, g.tint, s.alpha);
    b.ring = img->ringWidth * px;
  } else if (kind & ui::kRawImage) {
    auto* raw = static_cast<const RawImage*>(&g);
    cmd.picture = raw->texture;
    cmd.u0 = raw->uvRect.x;
    cmd.v0 = raw->uvRect.y;
    cmd.u1 = raw->uvRect.x + raw->uvRect.width;
    cmd.v1 = raw->uvRect.y + raw->uvRect.height;
  }
  place(cmd, r, s, to);
  if (s.clipped && !overlaps(cmd.rect, cmd.clip)) out.commands.pop_back();  // scrolled out of sight
}

// A band `width` wide around r, `gap` away from it, following r's rounded corners
// (canvas units): one quad drawn as a ring.
void ring(Rect r, float radius, float gap, float width, Color color, const ui::WalkState& s, const ToScreen& to,
          FrameDrawList& out) {
  const float grow = gap + width;
  DrawCommand& cmd = out.commands.emplace_back();
  cmd.color = color;
  place(cmd, {r.x - grow, r.y - grow, r.width + 2 * grow, r.height + 2 * grow}, s, to);
  const float px = to.scale * glm::length(glm::vec2(s.place.toCanvas[1]));
  cmd.box.ring = width * px;
  cmd.box.radius = (radius > 0 ? radius + grow : 0) * px;
}

}  // namespace

FrameDrawList UIScreen::buildDrawList(Engine& e) const {
  FrameDrawList out;
  out.width = size.x;
  out.height = size.y;
  out.commands.reserve(lastCommandCount_);
  const EventSystem* events = EventSystem::current(e);
  const Node* focus = events ? events->selected() : nullptr;
  if (focus && !(focus->activeInHierarchy() && focus->get<Selectable>() && focus->get<Selectable>()->isInteractable()))
    focus = nullptr;
  for (Canvas* c : canvases(e)) {
    ToScreen to{c->scaleFactor(), float(size.y), textScale};
    ui::walkCanvas(c->node(), [&](const Node& n, const ui::WalkState& s, ui::ComponentKinds& kinds) {
      for (auto& comp : n.components()) {
        uint32_t kind = kinds.of(*comp);
        if ((kind & ui::kGraphic) && comp->isLive())
          emitGraphic(*static_cast<const Graphic*>(comp.get()), kind, s, to, out);
      }
      if (&n == focus) {
        const Image* face = n.get<Image>();
        const float radius = face ? face->cornerRadius : 0;
        ring(s.place.own, radius, 2, focusWidth, focusColor, s, to, out);
        ring(s.place.own, radius, 2 + focusWidth, 2, focusEdgeColor, s, to, out);
      }
    });
  }
  lastCommandCount_ = out.commands.size();
  return out;
}

}  // namespace cc
