#pragma once
// The notification area (the tray): Shell_NotifyIconA adds an icon for a
// window and removes it again.
//
// On Linux the icon goes to whichever notification area the desktop runs,
// tried in this order:
//   - a StatusNotifierItem on the session D-Bus, when a watcher
//     (org.kde.StatusNotifierWatcher) is present: KDE, GNOME with the
//     AppIndicator extension, most panels;
//   - an XEmbed tray icon, when a system-tray manager owns
//     _NET_SYSTEM_TRAY_S<screen> on the display the windows are on.
// With neither, NIM_ADD fails and nothing is shown. VEXMIRA_TRAY narrows the
// choice: "auto" (the default), "sni", "xembed" or "none".
//
// What the user does with the icon reaches the icon's window as the
// callback message, posted on the window's thread: wParam is the icon's id,
// lParam the mouse message (WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK,
// WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MBUTTONDOWN, WM_MBUTTONUP). The
// message's point (GetMessagePos) is where on the screen it happened, or
// 0, 0 when the desktop did not say. A StatusNotifierItem's Activate comes
// as a double click, its ContextMenu as a right button press at the point
// the host gives, its SecondaryActivate as a middle button press.

#include <functional>
#include <memory>
#include <string>

#include "platform/base/win_types.h"
#include "platform/gfx/gdi_handles.h"
#include "platform/ui/ui_handles.h"

using CHAR = char;

// The icon record, in its first version's fields.
struct NOTIFYICONDATAA {
  DWORD cbSize = 0;
  HWND hWnd = nullptr;
  UINT uID = 0;
  UINT uFlags = 0;
  UINT uCallbackMessage = 0;
  HICON hIcon = nullptr;
  CHAR szTip[64] = {};
};

// The size a first-version record declares in cbSize. Records declaring
// sizeof(NOTIFYICONDATAA) are taken too.
inline constexpr DWORD NOTIFYICONDATAA_V1_SIZE = 88;

inline constexpr DWORD NIM_ADD = 0x00000000;
inline constexpr DWORD NIM_MODIFY = 0x00000001;
inline constexpr DWORD NIM_DELETE = 0x00000002;

inline constexpr UINT NIF_MESSAGE = 0x00000001;
inline constexpr UINT NIF_ICON = 0x00000002;
inline constexpr UINT NIF_TIP = 0x00000004;

// NIM_ADD: shows a new icon for (hWnd, uID) with the record's message, icon
// and tip (each as uFlags says); FALSE when the pair already has one, the
// window does not exist or no notification area takes the icon.
// NIM_MODIFY: changes the icon or tip of a shown icon (removed and added
// again); FALSE when it is not shown.
// NIM_DELETE: removes the icon of (hWnd, uID); FALSE when there is none.
// User-interface thread only.
BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data);

namespace vexmira::shell_tray {

// What a notification area is given to show.
struct TrayIconRequest {
  HWND window = nullptr;
  UINT id = 0;
  UINT callbackMessage = 0;  // 0: clicks are not reported
  HICON icon = nullptr;      // null: an empty icon
  std::string tip;
};

// One icon shown in one notification area. Destroying it removes the icon
// and stops whatever thread serves it, before the destructor returns.
class TrayIcon {
 public:
  virtual ~TrayIcon() = default;
};

// Makes the icon on one notification area, or null when that area is not
// there or refuses it. Called on the user-interface thread.
using TrayIconFactory = std::function<std::unique_ptr<TrayIcon>(const TrayIconRequest&)>;

// Replaces the notification areas of this process (tests); an empty
// function brings back the desktop's. Icons already shown keep their area.
void UseTrayIconFactory(TrayIconFactory factory);

}  // namespace vexmira::shell_tray
