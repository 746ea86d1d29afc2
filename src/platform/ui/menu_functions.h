#pragma once
// Menus: popup menus of string items, sub-popups and separators, check
// marks, the system menu, and TrackPopupMenu.
//
// TrackPopupMenu shows the menu as a window of its own and runs a modal
// loop until the user picks an item or dismisses the menu (a press outside
// it, Esc). The chosen command is posted to the owner as WM_COMMAND (or
// WM_SYSCOMMAND for the system menu), or returned with TPM_RETURNCMD. With a
// dialog script active (VEXMIRA_DIALOGS) the script picks the item instead
// and nothing is shown.

#include <string>
#include <vector>

#include "platform/gfx/geometry.h"
#include "platform/ui/ui_handles.h"

inline constexpr UINT MF_INSERT = 0x0000;
inline constexpr UINT MF_CHANGE = 0x0080;
inline constexpr UINT MF_APPEND = 0x0100;
inline constexpr UINT MF_DELETE = 0x0200;
inline constexpr UINT MF_REMOVE = 0x1000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_HILITE = 0x0080;
inline constexpr UINT MF_DEFAULT = 0x1000;

inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;
// The menu is a window's system menu: the choice goes out as WM_SYSCOMMAND.
inline constexpr UINT TPM_SYSTEMMENU = 0x0200;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and its sub-popups.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// `item` is the command id, or the sub-popup's HMENU with MF_POPUP (the
// menu then owns the sub-popup).
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR item, const char* text);
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR item, const char* text);
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR item, const char* text);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
inline BOOL AppendMenu(HMENU m, UINT f, UINT_PTR i, const char* t) { return AppendMenuA(m, f, i, t); }
inline BOOL InsertMenu(HMENU m, UINT p, UINT f, UINT_PTR i, const char* t) { return InsertMenuA(m, p, f, i, t); }
int GetMenuItemCount(HMENU menu);
// The command id at a position; -1 (as UINT) for a sub-popup or a bad position.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuStringA(HMENU menu, UINT item, char* buffer, int size, UINT flags);
// Menu state flags (MF_CHECKED, MF_GRAYED, MF_SEPARATOR, MF_POPUP...), or -1.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// MF_BYCOMMAND searches sub-popups too. Returns the previous check state
// (MF_CHECKED or MF_UNCHECKED), or -1 when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);

// The window's system menu, made on first use with the platform's own items
// (Restore, Move, Minimize, Close). `revert` TRUE puts it back to those.
HMENU GetSystemMenu(HWND window, BOOL revert);

// Returns the chosen command with TPM_RETURNCMD (0 when dismissed),
// otherwise nonzero when something was chosen.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
BOOL EndMenu();

// Menu templates of the program's resources: register once, then load by id.
namespace vexmira::ui {

struct MenuTemplateItem {
  std::string text;       // empty with `separator`
  UINT id = 0;            // command id of a string item
  bool separator = false;
  bool checked = false;
  bool grayed = false;
  std::vector<MenuTemplateItem> popup;  // a sub-popup when not empty (or `isPopup`)
  bool isPopup = false;
};

void RegisterMenuResource(WORD id, std::vector<MenuTemplateItem> items);

}  // namespace vexmira::ui

// A new menu bar whose items are the template's (usually popups); the
// caller destroys it.
HMENU LoadMenuA(HINSTANCE instance, const char* name);
