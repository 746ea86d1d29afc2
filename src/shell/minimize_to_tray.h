#pragma once
// minimizeToTray: the main window's icon in the notification area. It keeps
// the icon record, adds and removes the icon, and remembers whether a
// system minimise command sends the window to the tray instead of the task
// bar.
//
// User-interface thread only.

#include <cstdint>

#include "platform/shell_tray/notify_icon.h"

class minimizeToTray {
 public:
  minimizeToTray();
  // Removes the icon when it is still shown.
  virtual ~minimizeToTray();
  minimizeToTray(const minimizeToTray&) = delete;
  minimizeToTray& operator=(const minimizeToTray&) = delete;

  // The window the icon belongs to and reports to, with icon id 1.
  void SetWindow(HWND window);
  // Loads icon resource `resourceId` as the icon (uFlags gains NIF_ICON);
  // the icon, which this object owns, or null when it does not load.
  HICON SetTrayIcon(UINT resourceId);
  // The tip, cut to 63 characters (uFlags gains NIF_TIP). Null is empty.
  void SetTrayTip(const char* text);
  void SetTrayOnMinimise(BOOL flag) { trayOnMinimise = flag != FALSE ? 1 : 0; }
  BOOL GetTrayOnMinimise() const { return trayOnMinimise; }
  // Adds the icon when it is not shown; nonzero only when this call added it.
  BOOL ShowIcon();
  // Removes the icon when it is shown; nonzero only when this call removed it.
  BOOL HideIcon();

  NOTIFYICONDATAA iconData;
  std::int32_t trayOnMinimise = 1;
  std::int32_t iconShown = 0;
};

// The callback message of the icon (WM_USER + 1), and the one other
// programs may post to restore the window (WM_APP + 1000).
inline constexpr UINT WM_TRAY_ICON_NOTIFY = 0x0401;
inline constexpr UINT WM_TRAY_OUTSIDE_NOTIFY = 0x83E8;
