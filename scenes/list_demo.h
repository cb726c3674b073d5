#pragma once
// Builds the list demo scene: a 1920x1080 canvas with a scroll view that shows
// a virtualized list of 10,000 rows; clicking a row selects it and names it
// below the list. Only the rows in sight exist as objects. Used by the tests
// and by the game. Main thread only; call it from a scene builder.

#include "engine/ui/ui.h"
#include "listview/listview.h"

namespace cc {

// One row of the demo list: the row's number and a background that shows the selection.
class ListDemoItemView : public UIListItemView<int> {
 public:
  Ref<Text> label;
  Ref<Image> background;
  Color normalColor{1.00f, 0.97f, 0.93f, 1};    // the style's card
  Color selectedColor{1.00f, 0.73f, 0.22f, 1};  // and its amber

  void Refresh() override;
  void SetIsSelected(bool selected) override;
  static void describe(Describe<ListDemoItemView>& d);
};

// The demo list; clicks select one row and show its name in `choice`.
class ListDemoList : public VirtualizedUIListController<int, ListDemoItemView> {
 public:
  Ref<Text> choice;
  int selectedModel = -1;

  void onStart() override;
  void BuildViews() override;  // keeps the selection look with the model, not the view
  static void describe(Describe<ListDemoList>& d);
};

inline constexpr int kListDemoRows = 10000;

// Makes the scene's objects; returns the list (it starts on the next frame).
ListDemoList& buildListDemoScene(Engine& engine);

}  // namespace cc
