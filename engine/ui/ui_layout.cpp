#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/ui/ui_geometry.h"

namespace cc {

namespace {

std::vector<UIRect*> laidOutChildren(const Node& n) {
  std::vector<UIRect*> out;
  for (size_t i = 0; i < n.childCount(); ++i) {
    const Node& c = n.child(i);
    if (!c.activeSelf() || c.destroyed()) continue;
    if (UIRect* r = c.get<UIRect>()) out.push_back(r);
  }
  return out;
}

// A child's size inside its parent's own rectangle, known to the caller: the
// same as asking the child, without finding the parent's place again.
glm::vec2 sizeIn(const UIRect& child, const Rect& parentOwn) {
  if (child.get<Canvas>()) return child.size();
  Rect r = ui::rectInParent(child, parentOwn);
  return {r.width, r.height};
}

// Resizes the node's own rectangle where it is given (a NaN keeps that side).
void resizeOwn(Node& n, float width, float height) {
  UIRect* r = n.get<UIRect>();
  if (!r || ui::isRootCanvas(n)) return;
  glm::vec2 size = r->size();
  if (!std::isnan(width)) size.x = width;
  if (!std::isnan(height)) size.y = height;
  r->setSize(size);
}

}  // namespace

// ---- GridLayout ------------------------------------------------------------

int GridLayout::columns() const {
  int n = int(laidOutChildren(node()).size());
  switch (constraint) {
    case Constraint::FixedColumnCount:
      return std::max(1, constraintCount);
    case Constraint::FixedRowCount:
      return std::max(1, (n + std::max(1, constraintCount) - 1) / std::max(1, constraintCount));
    case Constraint::Flexible:
      break;
  }
  float inner = ui::placementOf(node()).own.width - padding.x - padding.y;
  float step = cellSize.x + spacing.x;
  if (step <= 0) return std::max(1, n);
  return std::max(1, int(std::floor((inner + spacing.x) / step + 1e-4f)));
}

void GridLayout::layout() {
  auto children = laidOutChildren(node());
  int n = int(children.size());
  int cols = columns();
  int rows = n == 0 ? 0 : (n + cols - 1) / cols;
  if (resizeToFit) {
    auto span = [](int count, float cell, float gap) {
      return count > 0 ? float(count) * cell + float(count - 1) * gap : 0.0f;
    };
    float h = padding.z + padding.w + span(rows, cellSize.y, spacing.y);
    float w = padding.x + padding.y + span(std::min(cols, n), cellSize.x, spacing.x);
    resizeOwn(node(), constraint == Constraint::Flexible ? NAN : w, h);
  }
  Rect own = ui::placementOf(node()).own;
  float top = own.y + own.height - padding.z;
  for (int i = 0; i < n; ++i) {
    int col = i % cols, row = i / cols;
    float x = own.x + padding.x + float(col) * (cellSize.x + spacing.x);
    float y = top - float(row) * (cellSize.y + spacing.y) - cellSize.y;
    ui::placeIn(*children[size_t(i)], own, {x, y, cellSize.x, cellSize.y});
  }
}

void GridLayout::describe(Describe<GridLayout>& d) {
  d.name("GridLayout")
      .field("cellSize", &GridLayout::cellSize)
      .field("spacing", &GridLayout::spacing)
      .field("constraint", &GridLayout::constraint)
      .field("constraintCount", &GridLayout::constraintCount)
      .field("padding", &GridLayout::padding)
      .field("resizeToFit", &GridLayout::resizeToFit)
      .method("layout", &GridLayout::layout);
}

// ---- LinearLayout ----------------------------------------------------------

void LinearLayout::layout() {
  auto children = laidOutChildren(node());
  bool vertical = direction == Direction::Vertical;
  if (resizeToFit) {
    const Rect before = ui::placementOf(node()).own;
    float length = vertical ? padding.z + padding.w : padding.x + padding.y, across = 0;
    for (size_t i = 0; i < children.size(); ++i) {
      glm::vec2 s = sizeIn(*children[i], before);
      length += (vertical ? s.y : s.x) + (i > 0 ? spacing : 0.0f);
      across = std::max(across, vertical ? s.x : s.y);
    }
    if (fitAcross) across += vertical ? padding.x + padding.y : padding.z + padding.w;
    resizeOwn(node(), vertical ? (fitAcross ? across : NAN) : length, vertical ? length : (fitAcross ? across : NAN));
  }
  Rect own = ui::placementOf(node()).own;
  float left = own.x + padding.x, top = own.y + own.height - padding.z;
  float innerW = own.width - padding.x - padding.y, innerH = own.height - padding.z - padding.w;
  float at = vertical ? top : left;
  for (UIRect* c : children) {
    glm::vec2 s = sizeIn(*c, own);
    Rect r;
    if (vertical) {
      float w = controlChildSize ? innerW : s.x;
      r = {left + (centre ? (innerW - w) / 2 : 0.0f), at - s.y, w, s.y};
      at -= s.y + spacing;
    } else {
      float h = controlChildSize ? innerH : s.y;
      r = {at, top - h - (centre ? (innerH - h) / 2 : 0.0f), s.x, h};
      at += s.x + spacing;
    }
    ui::placeIn(*c, own, r);
  }
}

void LinearLayout::describe(Describe<LinearLayout>& d) {
  d.name("LinearLayout")
      .field("direction", &LinearLayout::direction)
      .field("spacing", &LinearLayout::spacing)
      .field("padding", &LinearLayout::padding)
      .field("controlChildSize", &LinearLayout::controlChildSize)
      .field("resizeToFit", &LinearLayout::resizeToFit)
      .field("centre", &LinearLayout::centre)
      .field("fitAcross", &LinearLayout::fitAcross)
      .method("layout", &LinearLayout::layout);
}

}  // namespace cc
