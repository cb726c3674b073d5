#pragma once
// The generic list control of the game's UI: a controller keeps an ordered
// list of item models and shows each through an item view copied from a
// template; views that are no longer needed are pooled for reuse. On top of
// it: selection (UIListSelectionManager), smooth scrolling to an item
// (ScrollingUIListController) and a virtualized list that keeps only the views
// in sight alive (VirtualizedUIListController). Concrete lists derive from
// these templates with their own model and view types.
//
// Not for: laying out the views (the UI canvas's layouts and the scene do
// that) or watching a model collection (models tell their views through
// IBindable). Main thread only; nothing is locked.

#include "listview/abstract_ui_list_controller.h"
#include "listview/argument_out_of_range.h"
#include "listview/bindable.h"
#include "listview/list_event.h"
#include "listview/scrolling_ui_list_controller.h"
#include "listview/ui_list_controller.h"
#include "listview/ui_list_item_view.h"
#include "listview/ui_list_selection_manager.h"
#include "listview/virtualized_ui_list_controller.h"
