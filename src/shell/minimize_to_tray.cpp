/*
 * Keeps one notification-area icon record and adds or removes it with the shell. iconShown records
 * whether the icon is currently added, so ShowIcon and HideIcon each act only on a change; the
 * destructor removes the icon and frees the loaded icon.
 */
#include "shell/minimize_to_tray.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/icon.h"
#include "platform/gfx/load_image.h"

minimizeToTray::minimizeToTray() {
  // The record is handed to the shell in its first, smallest layout.
  iconData.cbSize = NOTIFYICONDATAA_V1_SIZE;
  iconData.hWnd = nullptr;
  iconData.uID = 1;
  iconData.uFlags = NIF_MESSAGE;
  iconData.uCallbackMessage = WM_TRAY_ICON_NOTIFY;
  iconData.hIcon = nullptr;
  iconData.szTip[0] = '\0';
}

minimizeToTray::~minimizeToTray() {
  HideIcon();
  if (iconData.hIcon != nullptr) DestroyIcon(iconData.hIcon);
}

void minimizeToTray::SetWindow(HWND window) {
  iconData.hWnd = window;
  iconData.uID = 1;
}

HICON minimizeToTray::SetTrayIcon(UINT resourceId) {
  HICON icon = LoadIconA(nullptr, MAKEINTRESOURCEA(static_cast<WORD>(resourceId)));
  if (icon == nullptr) return nullptr;
  // The old icon is freed only once the new one has loaded, so a failed load keeps the previous
  // icon.
  if (iconData.hIcon != nullptr) DestroyIcon(iconData.hIcon);
  iconData.hIcon = icon;
  iconData.uFlags |= NIF_ICON;
  return icon;
}

void minimizeToTray::SetTrayTip(const char* text) {
  // "VexMiraBeta" fits whole; a longer tip is cut to the buffer's size less one for the
  // terminator.
  const std::size_t length = text != nullptr ? std::min(std::strlen(text), sizeof iconData.szTip - 1) : 0;
  if (length > 0) std::memcpy(iconData.szTip, text, length);
  iconData.szTip[length] = '\0';
  iconData.uFlags |= NIF_TIP;
}

BOOL minimizeToTray::ShowIcon() {
  if (iconShown != 0) return FALSE;
  if (!Shell_NotifyIconA(NIM_ADD, &iconData)) return FALSE;
  iconShown = 1;
  return TRUE;
}

BOOL minimizeToTray::HideIcon() {
  if (iconShown != 1) return FALSE;
  if (!Shell_NotifyIconA(NIM_DELETE, &iconData)) return FALSE;
  iconShown = 0;
  return TRUE;
}
