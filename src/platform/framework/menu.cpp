/*
 * Implements CMenu over the per-thread handle maps. FromHandle keeps one temporary CMenu per
 * handle, and DestroyMenu uses that map to tell these wrappers apart. The create and load calls
 * first destroy any menu already held, then attach the new handle.
 */
#include "platform/framework/menu.h"

#include "platform/framework/handle_maps.h"
#include "platform/framework/wnd.h"

CMenu* CMenu::FromHandle(HMENU menu) {
  if (menu == nullptr) return nullptr;
  auto& slot = vexmira::framework::Maps().temporaryMenus[menu];
  if (!slot) slot = std::make_unique<CMenu>();
  slot->m_hMenu = menu;
  return slot.get();
}

BOOL CMenu::Attach(HMENU menu) {
  // A failed create or load yields null and fails here.
  if (menu == nullptr || m_hMenu != nullptr) return FALSE;
  m_hMenu = menu;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU menu = m_hMenu;
  m_hMenu = nullptr;
  return menu;
}

BOOL CMenu::CreateMenu() {
  DestroyMenu();
  return Attach(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu() {
  DestroyMenu();
  return Attach(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(UINT resourceId) {
  DestroyMenu();
  return Attach(LoadMenuA(nullptr, MAKEINTRESOURCEA(static_cast<WORD>(resourceId))));
}

BOOL CMenu::DestroyMenu() {
  if (m_hMenu == nullptr) return FALSE;
  // Temporary wrappers own nothing.
  auto& temporary = vexmira::framework::Maps().temporaryMenus;
  auto it = temporary.find(m_hMenu);
  // Only the wrapper stored in the map counts as temporary; any other CMenu holding the same
  // handle still destroys the menu.
  const bool wrapper = it != temporary.end() && it->second.get() == this;
  HMENU menu = Detach();
  if (!wrapper) ::DestroyMenu(menu);
  return TRUE;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect) {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner != nullptr ? owner->m_hWnd : nullptr, rect);
}
