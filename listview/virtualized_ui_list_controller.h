#pragma once
// A very long list with only the views in sight alive: as many as fit in the
// viewport (`container`) plus two. The controller's own rectangle is the
// scrolled content and keeps the length of every item, so the scroll view
// behaves as if all items existed; a view that leaves the viewport on one side
// moves to the other side and shows the next model. Several such steps run in
// one frame when the content jumps. Main thread only.

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <list>
#include <stdexcept>

#include "engine/ui/ui.h"
#include "listview/abstract_ui_list_controller.h"

namespace cc {

// The settings' types of a virtualized list.
struct VirtualizedListTypes {
  enum class Direction { Horizontal = 0, Vertical = 1 };
  enum class HorizontalAlign { Left = 0, Middle = 1, Right = 2 };
  enum class VerticalAlign { Top = 0, Middle = 1, Bottom = 2 };
};

template <class ItemModel, class ItemView>
class VirtualizedUIListController : public AbstractUIListController<ItemModel, ItemView, std::list<Ref<ItemView>>>,
                                    public VirtualizedListTypes {
  using Base = AbstractUIListController<ItemModel, ItemView, std::list<Ref<ItemView>>>;

 public:
  using Base::itemModels;
  using Base::itemViews;
  using Base::SetData;

  // Settings, from the scene. itemSize + gap must be positive.
  int itemSize = 100;
  int gap = 10;
  Ref<UIRect> container;  // the viewport whose edges decide when views leave
  Direction direction = Direction::Vertical;
  HorizontalAlign horizontalAlign = HorizontalAlign::Left;
  VerticalAlign verticalAlign = VerticalAlign::Top;

  Ref<UIRect> rectTransform;                    // the content: this object's own rectangle
  int startIndex = 0;                           // the model the first view shows
  std::array<glm::vec2, 4> containerCorners{};  // bottom-left, top-left, top-right, bottom-right
  float lastCoordinate = 0;                     // the content's coordinate along the list at the previous frame
  glm::vec2 spacing{0.0f};                      // from one item to the next

  VirtualizedUIListController() = default;
  VirtualizedUIListController(const VirtualizedUIListController& o)
      : Base(o),
        itemSize(o.itemSize),
        gap(o.gap),
        container(o.container),
        direction(o.direction),
        horizontalAlign(o.horizontalAlign),
        verticalAlign(o.verticalAlign) {}

  void onCreate() override { rectTransform = Ref<UIRect>(this->template get<UIRect>()); }
  void onStart() override {
    Base::onStart();
    updateSpacing();
  }

  void AddItem(ItemModel model) override {
    Base::AddItem(std::move(model));
    BuildViews();
  }
  // Removes the first equal model.
  bool RemoveItem(const ItemModel& model) override {
    int at = this->IndexOf(model);
    if (at < 0) return false;
    itemModels.erase(itemModels.begin() + at);
    BuildViews();
    return true;
  }
  void RemoveItemAt(int index) override {
    Base::RemoveItemAt(index);
    BuildViews();
  }
  void SetData(std::span<const ItemModel> models) override {
    startIndex = 0;
    Base::SetData(models);
  }
  void Clear() override {
    startIndex = 0;
    Base::Clear();
  }

  void BuildViews() override {
    if (!this->node().activeInHierarchy()) return;  // skipped, not repeated: the next change or scroll builds
    const int step = itemSize + gap;
    if (step <= 0) throw std::logic_error(this->label() + ": itemSize + gap must be positive");
    updateSpacing();
    if (!container) throw std::logic_error(this->label() + ": no container");
    auto lengthOf = [&] {
      glm::vec2 viewport = container->size();
      return direction == Direction::Horizontal ? viewport.x : viewport.y;
    };
    float length = lengthOf();
    if (length == 0) {  // a viewport sized by a layout that has not run yet
      UIScreen::updateLayout(this->engine());
      length = lengthOf();
    }
    const int window = int(std::floor(length / float(step))) + 2;
    const int count = this->Count();
    // After removals near the end the window moves back, so the last models keep their views.
    startIndex = std::clamp(startIndex, 0, std::max(0, count - window));

    if (!rectTransform) rectTransform = Ref<UIRect>(this->template get<UIRect>());  // built before creation
    if (!rectTransform) throw std::logic_error(this->label() + ": the list needs a UIRect of its own");
    rectTransform->sizeDelta = spacing * (float(count) + 0.5f);
    const Rect contentOwn = ownRect(*rectTransform);

    auto it = itemViews.begin();
    for (int index = startIndex; index < count && index - startIndex < window; ++index) {
      while (it != itemViews.end() && !it->get()) it = itemViews.erase(it);  // destroyed behind the list's back
      if (it == itemViews.end()) it = itemViews.insert(it, Ref<ItemView>(&this->ItemViewFactory()));
      ItemView& view = **it;
      view.SetModel(itemModels[size_t(index)]);
      place(view, contentOwn, index);
      ++it;
    }
    PruneViews();
  }

  void PruneViews() override {
    if (itemViews.empty() || !itemViews.front()) return;
    while (!itemViews.empty() && this->Count() < startIndex + int(itemViews.size()))
      RemoveItemView(int(itemViews.size()) - 1);
  }

  void RemoveItemView(int index) override {
    detail::checkItemIndex(index, int64_t(itemViews.size()));
    auto it = std::next(itemViews.begin(), index);
    if (ItemView* v = it->get()) this->RecycleItemView(*v);
    itemViews.erase(it);
  }

  // Moves views from the side the content left to the side it goes to.
  void onFrame() override {
    if (itemViews.empty() || !container || !rectTransform) return;
    containerCorners = container->canvasCorners();
    const bool vertical = direction == Direction::Vertical;
    // The content is measured once: views are read in its own space and carried to the canvas.
    const glm::mat3 toCanvas = rectTransform->canvasMatrix();
    const Rect contentOwn = ownRect(*rectTransform);
    const glm::vec2 at = glm::vec2(toCanvas * glm::vec3(0, 0, 1));
    const float p = vertical ? at.y : at.x;
    // Each step moves the window by one; the bound only guards against a scene that never settles.
    for (int steps = 0; steps <= this->Count(); ++steps) {
      if (itemViews.empty()) break;
      const Rect first = edgesOf(itemViews.front(), toCanvas, contentOwn);
      const Rect last = edgesOf(itemViews.back(), toCanvas, contentOwn);
      const bool more = startIndex + int(itemViews.size()) < this->Count();
      if (vertical) {
        if (more && p > lastCoordinate && first.y > containerCorners[1].y)
          increaseStartIndex();
        else if (p < lastCoordinate && startIndex > 0 && last.y + last.height < containerCorners[0].y)
          decreaseStartIndex();
        else
          break;
      } else {
        if (more && p < lastCoordinate && first.x + first.width < containerCorners[0].x)
          increaseStartIndex();
        else if (p > lastCoordinate && startIndex > 0 && last.x > containerCorners[2].x)
          decreaseStartIndex();
        else
          break;
      }
    }
    lastCoordinate = p;
  }

  static void describe(Describe<VirtualizedUIListController>& d) {
    d.template inherit<Base>()
        .name("VirtualizedUIListController")
        .field("itemSize", &VirtualizedUIListController::itemSize)
        .field("gap", &VirtualizedUIListController::gap)
        .field("container", &VirtualizedUIListController::container)
        .field("direction", &VirtualizedUIListController::direction)
        .field("horizontalAlign", &VirtualizedUIListController::horizontalAlign)
        .field("verticalAlign", &VirtualizedUIListController::verticalAlign);
  }

 protected:
  virtual void increaseStartIndex() {
    ++startIndex;
    itemViews.splice(itemViews.end(), itemViews, itemViews.begin());
    BuildViews();
  }
  virtual void decreaseStartIndex() {
    --startIndex;
    itemViews.splice(itemViews.begin(), itemViews, std::prev(itemViews.end()));
    BuildViews();
  }

 private:
  void updateSpacing() {
    float step = float(itemSize + gap);
    spacing = direction == Direction::Horizontal ? glm::vec2{step, 0.0f} : glm::vec2{0.0f, step};
  }

  // A rectangle's own space: origin at its pivot.
  static Rect ownRect(const UIRect& r) {
    glm::vec2 size = r.size();
    return {-r.pivot.x * size.x, -r.pivot.y * size.y, size.x, size.y};
  }
  // A child's rectangle in its parent's own space (the canvas's placement rule, without walking the tree).
  static Rect rectIn(const UIRect& child, const Rect& parent) {
    glm::vec2 psize{parent.width, parent.height};
    glm::vec2 lo = parent.min() + child.anchorMin * psize + child.offsetMin();
    glm::vec2 hi = parent.min() + child.anchorMax * psize + child.offsetMax();
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }

  // A view's rectangle in canvas units; a destroyed view counts as inside the viewport.
  Rect edgesOf(const Ref<ItemView>& view, const glm::mat3& toCanvas, const Rect& contentOwn) const {
    const UIRect* r = nullptr;
    if (ItemView* v = view.get()) r = v->template get<UIRect>();
    if (!r) return container->canvasRect();
    Rect local = rectIn(*r, contentOwn);
    glm::vec2 a = glm::vec2(toCanvas * glm::vec3(local.min(), 1)), b = glm::vec2(toCanvas * glm::vec3(local.max(), 1));
    glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }

  // Puts the view of model `index` at its place along the list (its pivot, from the
  // content's pivot) and aligns it across the list.
  void place(ItemView& view, const Rect& contentOwn, int index) {
    auto* r = view.template get<UIRect>();
    if (!r) return;
    const float step = float(itemSize + gap), half = float(itemSize) / 2;
    const bool vertical = direction == Direction::Vertical;
    r->pivot.x = horizontalAlign == HorizontalAlign::Left     ? 0.0f
                 : horizontalAlign == HorizontalAlign::Middle ? 0.5f
                                                              : 1.0f;
    r->pivot.y = verticalAlign == VerticalAlign::Top ? 1.0f : verticalAlign == VerticalAlign::Middle ? 0.5f : 0.0f;
    // Across the list, Left and Top keep the template's anchors; the others pin the view to that side.
    const bool pinnedAcross = vertical ? horizontalAlign != HorizontalAlign::Left : verticalAlign != VerticalAlign::Top;
    const int across = vertical ? 0 : 1, along = 1 - across;
    if (pinnedAcross) {
      r->anchorMin[across] = r->anchorMax[across] = r->pivot[across];
      r->anchoredPosition[across] = 0;
    }
    // The anchored position is the pivot's offset from the anchors' reference point.
    glm::vec2 psize{contentOwn.width, contentOwn.height};
    glm::vec2 reference = contentOwn.min() + psize * (r->anchorMin + r->pivot * (r->anchorMax - r->anchorMin));
    glm::vec2 local{0.0f};
    local[along] = vertical ? -float(index) * step - half : half + float(index) * step;
    r->anchoredPosition[along] = local[along] - reference[along];
    if (!pinnedAcross) r->anchoredPosition[across] = local[across] - reference[across];
  }
};

}  // namespace cc
