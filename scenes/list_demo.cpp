#include "scenes/list_demo.h"
#include "scenes/ui_build.h"

#include "content/orv_load_level.h"
#include "scenes/menu_scene.h"
#include "scenes/portrait.h"

#include <numeric>
#include <string>
#include <vector>

namespace cc {

namespace {

using build::kInk;
using build::textOn;

constexpr Color kFrame = style::kSurface;
constexpr float kRowWidth = 760, kRowHeight = 90;
constexpr int kRowGap = 10;

std::string rowName(int model) { return "Elemento " + std::to_string(model + 1); }

UIRect& rectOf(Node& n, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
  auto& r = n.add<UIRect>();
  r.anchorMin = anchorMin;
  r.anchorMax = anchorMax;
  r.pivot = pivot;
  r.anchoredPosition = position;
  r.sizeDelta = size;
  return r;
}

}  // namespace

// ---- row view ----------------------------------------------------------------

void ListDemoItemView::Refresh() {
  if (Text* t = label.get()) t->text = rowName(model);
}

void ListDemoItemView::SetIsSelected(bool selected) {
  UIListItemView::SetIsSelected(selected);
  if (Image* b = background.get()) b->color = selected ? selectedColor : normalColor;
}

void ListDemoItemView::describe(Describe<ListDemoItemView>& d) {
  d.inherit<UIListItemView<int>>()
      .name("ListDemoItemView")
      .field("label", &ListDemoItemView::label)
      .field("background", &ListDemoItemView::background)
      .field("normalColor", &ListDemoItemView::normalColor)
      .field("selectedColor", &ListDemoItemView::selectedColor);
}

// ---- list ------------------------------------------------------------------------

void ListDemoList::onStart() {
  VirtualizedUIListController::onStart();
  ClickedItemEvent().addListener([this](int model) {
    selectedModel = model;
    for (auto& v : itemViews)
      if (auto* view = v.get()) view->SetIsSelected(view->Model() == selectedModel);
    if (Text* t = choice.get()) t->text = "Hai scelto: " + rowName(model);
  });
}

void ListDemoList::BuildViews() {
  VirtualizedUIListController::BuildViews();
  for (auto& v : itemViews)
    if (auto* view = v.get()) view->SetIsSelected(view->Model() == selectedModel);
}

void ListDemoList::describe(Describe<ListDemoList>& d) {
  d.inherit<VirtualizedUIListController<int, ListDemoItemView>>()
      .name("ListDemoList")
      .field("choice", &ListDemoList::choice);
}

// ---- scene -------------------------------------------------------------------------

ListDemoList& buildListDemoScene(Engine& e) {
  Node& canvas = build::screenCanvas(e, "Canvas");
  e.createNode("EventSystem").add<EventSystem>();

  Node& title = e.createNode("Title", &canvas);
  rectOf(title, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -style::kMargin}, {1100, 100});
  textOn(title, "Elenco di prova: 10.000 elementi", style::kTextTitle * 0.6f, style::kOnDark, TextAlign::MiddleCenter)
      .bold = true;

  // Back to the menu, top left, like the quiz's pause button on the other side.
  Node& back = build::button(e, &canvas, "ButtonBack",
                             {{0, 1}, {style::kMargin + 60, -style::kMargin - 50}, {120, 100}}, "◂", style::kSurface)
                   .node();
  back.get<Image>()->cornerRadius = 50;
  auto& toMenu = back.add<OrvLoadLevel>();
  toMenu.levelName = kMenuScene;
  back.get<Button>()->bindings.push_back(build::call(back, "LoadLevel"));

  // The scroll view is its own viewport: 800 x 800, centred below the title.
  Node& scroll = e.createNode("Scroll", &canvas);
  UIRect& viewport = rectOf(scroll, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -10}, {800, 800});
  build::card(scroll, kFrame, style::kRadius);
  ScrollView& view = scroll.add<ScrollView>();
  view.horizontal = false;

  // The content spans the viewport's width and grows downwards from its top.
  Node& content = e.createNode("Content", &scroll);
  rectOf(content, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
  view.content = content;

  Node& row = e.createNode("Row", &content);
  rectOf(row, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {kRowWidth, kRowHeight});
  Image& rowImage = row.add<Image>();
  rowImage.cornerRadius = style::kRadiusSmall;
  Button& button = row.add<Button>();
  button.targetGraphic = &rowImage;
  button.bindings.push_back({Ref<Node>(row), "Click", {}});
  Node& rowText = e.createNode("Label", &row);
  rectOf(rowText, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, 0});
  Text& label = textOn(rowText, "", style::kTextBody, kInk, TextAlign::MiddleCenter);
  auto& rowView = row.add<ListDemoItemView>();
  rowView.label = &label;
  rowView.background = &rowImage;
  rowImage.color = rowView.normalColor;
  row.setActive(false);

  Node& choice = e.createNode("Choice", &canvas);
  rectOf(choice, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, style::kMargin * 0.5f}, {1200, 70});
  Text& choiceText = textOn(choice, "Tocca un elemento", style::kTextBody, style::kOnDark, TextAlign::MiddleCenter);

  auto& list = content.add<ListDemoList>();
  list.itemViewTemplate = &rowView;
  list.container = &viewport;
  list.itemSize = int(kRowHeight);
  list.gap = kRowGap;
  list.horizontalAlign = ListDemoList::HorizontalAlign::Middle;
  list.verticalAlign = ListDemoList::VerticalAlign::Top;
  list.startingPoolSize = 12;
  list.maxPoolSize = 12;
  list.choice = &choiceText;

  // In a portrait window: the title on two lines beside the back button, a taller, wider list (its
  // rows keep their size: the list places them itself).
  build::portraitCanvas(canvas);
  build::portrait(title, {{0.5f, 1}, {0, -style::kMargin}, {760, 150}, {0.5f, 1}});
  build::portrait(scroll, {{0.5f, 0.5f}, {0, -30}, {1000, 1040}});
  build::portrait(choice, {{0.5f, 0}, {0, style::kMargin * 0.5f}, {1000, 70}, {0.5f, 0}});

  std::vector<int> rows(kListDemoRows);
  std::iota(rows.begin(), rows.end(), 0);
  list.SetData(rows);
  return list;
}

}  // namespace cc
