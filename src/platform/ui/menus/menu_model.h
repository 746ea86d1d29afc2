#pragma once
// The objects behind menu handles. Menus are made and used on the
// user-interface thread; the table itself is guarded so handles stay safe.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ui_handles.h"

namespace vexmira::ui {

struct MenuItem {
  UINT flags = 0;  // MF_* state and kind
  UINT id = 0;
  HMENU popup = nullptr;  // owned sub-popup
  std::string text;
};

struct Menu {
  bool popup = false;
  std::vector<MenuItem> items;
  int defaultItem = -1;
};

Menu* FindMenu(HMENU handle);
HMENU AddMenu(std::unique_ptr<Menu> menu);
// Finds the item by command (searching sub-popups) or by position.
// `owner` receives the menu that holds it.
MenuItem* FindMenuItem(HMENU menu, UINT item, UINT flags, HMENU* owner = nullptr);
// The text as shown: '&' marks dropped ("&&" stays one '&'), a tab and what follows cut.
std::string MenuLabel(const std::string& text);

}  // namespace vexmira::ui
