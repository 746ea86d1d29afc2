#pragma once
// The list box class and the drop-down list of a combo box share one
// procedure; a drop-down list reads its items from its combo box.

#include <memory>

#include "platform/ui/controls/list_model.h"
#include "platform/ui/windows/window_object.h"

namespace vexmira::ui {

struct ListBoxData : WindowExtension {
  std::shared_ptr<ListModel> model = std::make_shared<ListModel>();
  HWND combo = nullptr;  // the combo box of a drop-down list
  HFONT font = nullptr;
  int hot = -1;           // item under the pointer (drop-down lists)
  bool pressedInside = false;
};

ListBoxData& ListData(HWND list);
// Item rectangle in the list's client coordinates.
RECT ListItemRect(HWND list, int index);
int ListItemAt(HWND list, POINT client);
void ListEnsureVisible(HWND list, int index);

// Combo box operations the drop-down list calls.
void ComboListPicked(HWND combo, int index);
void ComboListDismissed(HWND combo);

}  // namespace vexmira::ui
