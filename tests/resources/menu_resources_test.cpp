// Menus 186 and 187: each loads as a bar holding one popup with its items.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/load_image.h"
#include "platform/ui/menu_functions.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"

namespace {

// One menu resource: the id to load and the text and command id of each item its single popup must
// hold, in order.
struct ExpectedMenu {
  int id;
  std::vector<std::pair<std::string, int>> items;  // text and command id
};

// Texts are compared as read back, ampersand mnemonics included, as in &Restore and E&xit.
const std::array<ExpectedMenu, 2> kMenus{{
    {IDR_FILE_OPEN_MENU,
     {{"Video File...", ID_FILE_VIDEO}, {"Image File...", ID_FILE_IMAGE}, {"Audio File...", ID_FILE_AUDIO}}},
    {IDR_TRAY_MENU, {{"&Restore", ID_TRAY_RESTORE}, {"E&xit", ID_TRAY_EXIT}}},
}};

TEST(MenuResources, EachIsOnePopupWithItsItemsAndCommands) {
  RegisterProgramResources();
  for (const ExpectedMenu& expected : kMenus) {
    SCOPED_TRACE("menu " + std::to_string(expected.id));
    HMENU bar = LoadMenuA(nullptr, MAKEINTRESOURCEA(static_cast<WORD>(expected.id)));
    ASSERT_NE(bar, nullptr);
    // A bar with exactly one entry, whose popup at position 0 holds the items.
    ASSERT_EQ(GetMenuItemCount(bar), 1);
    HMENU popup = GetSubMenu(bar, 0);
    ASSERT_NE(popup, nullptr);
    std::vector<std::pair<std::string, int>> items;
    for (int i = 0; i < GetMenuItemCount(popup); ++i) {
      char text[64] = {};
      // Read by position, with sizeof text capping the copy at 64 bytes.
      GetMenuStringA(popup, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      items.emplace_back(text, static_cast<int>(GetMenuItemID(popup, i)));
      // Each item must be a plain enabled command: not checked, greyed or a separator.
      EXPECT_EQ(GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION) & (MF_CHECKED | MF_GRAYED | MF_SEPARATOR), 0u);
    }
    EXPECT_EQ(items, expected.items);
    DestroyMenu(bar);
  }
}

}  // namespace
