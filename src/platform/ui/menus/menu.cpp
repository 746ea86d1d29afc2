// Menu objects and the calls that build and query them.

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/ui/menu_functions.h"
#include "platform/ui/menus/menu_model.h"
#include "platform/ui/system_commands.h"
#include "platform/ui/windows/window_internal.h"

namespace vexmira::ui {

namespace {

struct MenuTable {
  std::mutex mutex;
  std::map<HMENU, std::unique_ptr<Menu>> menus;
  // Handle counter that only grows: AddMenu adds 4 before using it, so the first handle is
  // 0x20004, the next 0x20008, and a destroyed menu's handle is never handed out again.
  std::uintptr_t next = 0x20000;
  // Menu templates keyed by resource id; RegisterMenuResource fills it and LoadMenuA copies an
  // entry out before building menus from it.
  std::map<WORD, std::vector<MenuTemplateItem>> templates;
};

MenuTable& Table() {
  // Menus belong to the process, as their handles do.
  static MenuTable table;
  return table;
}

bool IsPositionFlag(UINT flags) { return (flags & MF_BYPOSITION) != 0; }

// Keeps only the item's kind and state bits by stripping the operation flags. Example:
// MF_BYPOSITION | MF_STRING | MF_CHECKED with item 7 stores MF_STRING | MF_CHECKED and id 7. A
// popup stores item as its handle instead of an id, and a separator gets neither an id nor text.
MenuItem MakeItem(UINT flags, UINT_PTR item, const char* text) {
  MenuItem m;
  m.flags = flags & ~(MF_BYPOSITION | MF_APPEND | MF_CHANGE | MF_DELETE | MF_REMOVE);
  if (flags & MF_POPUP) {
    m.popup = reinterpret_cast<HMENU>(item);
  } else if ((flags & MF_SEPARATOR) == 0) {
    m.id = static_cast<UINT>(item);
  }
  if (text != nullptr && (flags & MF_SEPARATOR) == 0) m.text = text;
  return m;
}

// Removes the menu from the table under the lock, then recurses into its popups only after the
// lock is released, because std::mutex is not recursive and each recursive call locks again. A
// handle already gone ends that branch. The Menu itself is freed when `menu` leaves scope.
void DestroyTree(HMENU handle) {
  std::unique_ptr<Menu> menu;
  {
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    auto it = t.menus.find(handle);
    if (it == t.menus.end()) return;
    menu = std::move(it->second);
    t.menus.erase(it);
  }
  for (auto& item : menu->items)
    if (item.popup != nullptr) DestroyTree(item.popup);
}

// Builds depth first, creating each sub-popup before it is appended, so AppendMenuA's check that
// the popup handle is live passes. An item counts as a popup if it is flagged as one or has
// children, so a flagged item with no children becomes an empty popup.
HMENU BuildFromTemplate(const std::vector<MenuTemplateItem>& items, bool popup) {
  HMENU menu = popup ? CreatePopupMenu() : CreateMenu();
  for (const auto& item : items) {
    if (item.separator) {
      AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    } else if (item.isPopup || !item.popup.empty()) {
      AppendMenuA(menu, MF_POPUP | (item.grayed ? MF_GRAYED : 0u),
                  reinterpret_cast<UINT_PTR>(BuildFromTemplate(item.popup, true)), item.text.c_str());
    } else {
      AppendMenuA(menu, MF_STRING | (item.checked ? MF_CHECKED : 0u) | (item.grayed ? MF_GRAYED : 0u), item.id,
                  item.text.c_str());
    }
  }
  return menu;
}

}  // namespace

// The lock covers only the lookup; the returned pointer stays usable until the menu is destroyed.
Menu* FindMenu(HMENU handle) {
  auto& t = Table();
  std::lock_guard lock(t.mutex);
  auto it = t.menus.find(handle);
  return it == t.menus.end() ? nullptr : it->second.get();
}

HMENU AddMenu(std::unique_ptr<Menu> menu) {
  auto& t = Table();
  std::lock_guard lock(t.mutex);
  t.next += 4;
  HMENU handle = reinterpret_cast<HMENU>(t.next);
  t.menus[handle] = std::move(menu);
  return handle;
}

// By position, the search indexes this menu only and never descends. By command, it first scans
// this menu's own command items, then searches each popup depth first in order, and the first
// match wins when ids repeat. `owner` gets the menu that holds the hit. The pointer points into
// that menu's vector, so any insert or erase there invalidates it.
MenuItem* FindMenuItem(HMENU handle, UINT item, UINT flags, HMENU* owner) {
  Menu* menu = FindMenu(handle);
  if (menu == nullptr) return nullptr;
  if (IsPositionFlag(flags)) {
    if (item >= menu->items.size()) return nullptr;
    if (owner != nullptr) *owner = handle;
    return &menu->items[item];
  }
  for (auto& m : menu->items) {
    if (m.popup == nullptr && (m.flags & MF_SEPARATOR) == 0 && m.id == item) {
      if (owner != nullptr) *owner = handle;
      return &m;
    }
  }
  for (auto& m : menu->items) {
    if (m.popup != nullptr) {
      if (MenuItem* found = FindMenuItem(m.popup, item, flags, owner)) return found;
    }
  }
  return nullptr;
}

// Examples: "&File\tCtrl+F" gives "File", "Save && Exit" gives "Save & Exit", and a trailing lone
// '&' is dropped.
std::string MenuLabel(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\t') break;
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

void RegisterMenuResource(WORD id, std::vector<MenuTemplateItem> items) {
  auto& t = Table();
  std::lock_guard lock(t.mutex);
  // A later registration under the same id replaces the earlier template.
  t.templates[id] = std::move(items);
}

}  // namespace vexmira::ui

using namespace vexmira::ui;

HMENU CreateMenu() { return AddMenu(std::make_unique<Menu>()); }

HMENU CreatePopupMenu() {
  auto menu = std::make_unique<Menu>();
  menu->popup = true;
  return AddMenu(std::move(menu));
}

// Destroys every sub-popup the menu holds as well, through DestroyTree.
BOOL DestroyMenu(HMENU menu) {
  if (FindMenu(menu) == nullptr) return FALSE;
  DestroyTree(menu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return FindMenu(menu) != nullptr ? TRUE : FALSE; }

BOOL AppendMenuA(HMENU handle, UINT flags, UINT_PTR item, const char* text) {
  Menu* menu = FindMenu(handle);
  if (menu == nullptr) return FALSE;
  // A popup item must name a live menu; otherwise nothing is appended.
  if ((flags & MF_POPUP) && FindMenu(reinterpret_cast<HMENU>(item)) == nullptr) return FALSE;
  menu->items.push_back(MakeItem(flags, item, text));
  return TRUE;
}

// By position, the position is clamped to the end and the all-ones value appends: with 3 items,
// position 10 gives index 3. By command, the new item goes before the found item inside whichever
// menu holds it, which may be a sub-popup rather than `handle`.
BOOL InsertMenuA(HMENU handle, UINT position, UINT flags, UINT_PTR item, const char* text) {
  Menu* menu = FindMenu(handle);
  if (menu == nullptr) return FALSE;
  if ((flags & MF_POPUP) && FindMenu(reinterpret_cast<HMENU>(item)) == nullptr) return FALSE;
  size_t index = menu->items.size();
  if (IsPositionFlag(flags)) {
    if (position != 0xFFFFFFFFu) index = std::min<size_t>(position, menu->items.size());
  } else {
    HMENU owner = nullptr;
    MenuItem* at = FindMenuItem(handle, position, flags, &owner);
    if (at == nullptr) return FALSE;
    Menu* holder = FindMenu(owner);
    // `at` points into holder's vector, so subtracting data() gives its index.
    index = static_cast<size_t>(at - holder->items.data());
    holder->items.insert(holder->items.begin() + static_cast<std::ptrdiff_t>(index), MakeItem(flags, item, text));
    return TRUE;
  }
  menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(index), MakeItem(flags, item, text));
  return TRUE;
}

BOOL ModifyMenuA(HMENU handle, UINT position, UINT flags, UINT_PTR item, const char* text) {
  MenuItem* at = FindMenuItem(handle, position, flags);
  if (at == nullptr) return FALSE;
  *at = MakeItem(flags, item, text);
  return TRUE;
}

// Detaches the item only; a popup it held stays a valid handle.
BOOL RemoveMenu(HMENU handle, UINT position, UINT flags) {
  HMENU owner = nullptr;
  MenuItem* at = FindMenuItem(handle, position, flags, &owner);
  if (at == nullptr) return FALSE;
  Menu* holder = FindMenu(owner);
  holder->items.erase(holder->items.begin() + (at - holder->items.data()));
  return TRUE;
}

BOOL DeleteMenu(HMENU handle, UINT position, UINT flags) {
  HMENU owner = nullptr;
  MenuItem* at = FindMenuItem(handle, position, flags, &owner);
  if (at == nullptr) return FALSE;
  // Read before erasing, because erase invalidates `at`.
  HMENU popup = at->popup;
  Menu* holder = FindMenu(owner);
  holder->items.erase(holder->items.begin() + (at - holder->items.data()));
  if (popup != nullptr) DestroyTree(popup);
  return TRUE;
}

int GetMenuItemCount(HMENU handle) {
  Menu* menu = FindMenu(handle);
  return menu == nullptr ? -1 : static_cast<int>(menu->items.size());
}

UINT GetMenuItemID(HMENU handle, int position) {
  Menu* menu = FindMenu(handle);
  // The all-ones value covers an unknown handle, an out-of-range position and a popup item alike.
  if (menu == nullptr || position < 0 || static_cast<size_t>(position) >= menu->items.size()) return 0xFFFFFFFFu;
  const MenuItem& item = menu->items[static_cast<size_t>(position)];
  return item.popup != nullptr ? 0xFFFFFFFFu : item.id;
}

HMENU GetSubMenu(HMENU handle, int position) {
  Menu* menu = FindMenu(handle);
  if (menu == nullptr || position < 0 || static_cast<size_t>(position) >= menu->items.size()) return nullptr;
  return menu->items[static_cast<size_t>(position)].popup;
}

int GetMenuStringA(HMENU handle, UINT item, char* buffer, int size, UINT flags) {
  MenuItem* at = FindMenuItem(handle, item, flags);
  if (at == nullptr) return 0;
  // A null buffer or a size of 0 or less reports the full stored length, which still includes the
  // '&' marks and the text after any tab. Otherwise the text is truncated to fit: "&Open" with
  // size 3 copies "&O" and returns 2.
  if (buffer == nullptr || size <= 0) return static_cast<int>(at->text.size());
  const size_t n = std::min<size_t>(at->text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, at->text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

UINT GetMenuState(HMENU handle, UINT item, UINT flags) {
  MenuItem* at = FindMenuItem(handle, item, flags);
  if (at == nullptr) return 0xFFFFFFFFu;
  // MF_POPUP is added from the popup link, since this mask leaves it out.
  UINT state = at->flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_HILITE | MF_DEFAULT);
  if (at->popup != nullptr) state |= MF_POPUP;
  return state;
}

DWORD CheckMenuItem(HMENU handle, UINT item, UINT flags) {
  MenuItem* at = FindMenuItem(handle, item, flags);
  if (at == nullptr) return 0xFFFFFFFFu;
  // Only the MF_CHECKED bit of `flags` matters; the old check bit is returned, MF_CHECKED or 0.
  const DWORD previous = at->flags & MF_CHECKED;
  at->flags = (at->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return previous;
}

BOOL EnableMenuItem(HMENU handle, UINT item, UINT flags) {
  MenuItem* at = FindMenuItem(handle, item, flags);
  if (at == nullptr) return -1;
  // Returns the item's previous MF_GRAYED/MF_DISABLED bits and sets both from `flags`.
  const BOOL previous = static_cast<BOOL>(at->flags & (MF_GRAYED | MF_DISABLED));
  at->flags = (at->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return previous;
}

// Each value in [first, last] is looked up on its own, so by command each item may sit in a
// different sub-popup. The result is TRUE only if `check` lies in the range and was found. If
// first > last, nothing changes and the result is FALSE.
BOOL CheckMenuRadioItem(HMENU handle, UINT first, UINT last, UINT check, UINT flags) {
  bool found = false;
  for (UINT i = first; i <= last; ++i) {
    if (MenuItem* at = FindMenuItem(handle, i, flags)) {
      at->flags = (at->flags & ~MF_CHECKED) | (i == check ? MF_CHECKED : 0u);
      found = found || i == check;
    }
    // Stops the loop at the all-ones value, because ++i would wrap to 0 and never exceed `last`.
    if (i == 0xFFFFFFFFu) break;
  }
  return found ? TRUE : FALSE;
}

BOOL SetMenuDefaultItem(HMENU handle, UINT item, UINT byPosition) {
  Menu* menu = FindMenu(handle);
  if (menu == nullptr) return FALSE;
  // Clears MF_DEFAULT on this menu's own items; the all-ones item leaves the menu with no default.
  for (auto& m : menu->items) m.flags &= ~MF_DEFAULT;
  if (item == 0xFFFFFFFFu) return TRUE;
  MenuItem* at = FindMenuItem(handle, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (at == nullptr) return FALSE;
  at->flags |= MF_DEFAULT;
  return TRUE;
}

HMENU GetSystemMenu(HWND window, BOOL revert) {
  Window* w = Own(window);
  if (w == nullptr) return nullptr;
  // Revert destroys the window's menu and returns null, and the next call builds a fresh one.
  // Revert with no menu yet falls through and builds one.
  if (revert && w->systemMenu != nullptr) {
    DestroyMenu(w->systemMenu);
    w->systemMenu = nullptr;
    return nullptr;
  }
  if (w->systemMenu == nullptr) {
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenuA(menu, MF_STRING, SC_MOVE, "&Move");
    AppendMenuA(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    w->systemMenu = menu;
  }
  return w->systemMenu;
}

HMENU LoadMenuA(HINSTANCE, const char* name) {
  // Only integer resource ids are looked up; string names give null.
  if (name == nullptr || !IS_INTRESOURCE(name)) return nullptr;
  const WORD id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
  std::vector<MenuTemplateItem> items;
  {
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    auto it = t.templates.find(id);
    if (it == t.templates.end()) return nullptr;
    // Copied under the lock and built after it is released, because BuildFromTemplate calls
    // CreateMenu and AppendMenuA, which lock the same mutex.
    items = it->second;
  }
  return BuildFromTemplate(items, false);
}
