// The main window and its icon in the notification area: going to the tray
// (the tray button, "To System Tray", a system minimise while the tray
// option is on), coming back (the tray menu's "&Restore", the system
// menu's restore item, a double click on the icon, or WM_APP + 1000 from
// another program) and the icon's right-click menu.

#include "app/vexmira_dlg.h"
#include "platform/gfx/load_image.h"
#include "platform/ui/input_functions.h"
#include "platform/ui/menu_functions.h"
#include "platform/ui/message_functions.h"
#include "platform/ui/system_commands.h"
#include "platform/ui/window_functions.h"
#include "resources/resource_ids.h"

namespace {

constexpr UINT kFirstMouseMessage = 0x0200;  // WM_MOUSEMOVE
constexpr UINT kLastMouseMessage = 0x020E;   // WM_MOUSEHWHEEL

}  // namespace

int CvexmiraDlg::OnCreate(LPCREATESTRUCT create) {
  const int result = CDialogSK::OnCreate(create);
  m_tray.SetWindow(m_hWnd);
  return result;
}

void CvexmiraDlg::SetUpTrayIcon() {
  if (m_tray.iconData.hWnd == nullptr) m_tray.SetWindow(m_hWnd);
  m_tray.SetTrayIcon(IDR_MAINFRAME);
  m_tray.SetTrayTip("VexMiraBeta");
}

void CvexmiraDlg::SendToTray() {
  m_tray.SetTrayOnMinimise(TRUE);
  if (m_tray.ShowIcon()) ShowWindow(SW_HIDE);
}

void CvexmiraDlg::RestoreFromTray() {
  m_tray.SetTrayOnMinimise(FALSE);
  if (m_tray.HideIcon()) ShowWindow(SW_RESTORE);
}

bool CvexmiraDlg::MinimizeToTrayIfChosen(UINT command) {
  if (m_tray.GetTrayOnMinimise() != 1 || (command & 0xFFF0) != SC_MINIMIZE || !m_tray.ShowIcon()) return false;
  ShowWindow(SW_HIDE);
  return true;
}

LRESULT CvexmiraDlg::OnTrayIconNotify(WPARAM, LPARAM mouseMessage) {
  const UINT mouse = static_cast<UINT>(mouseMessage);
  // WM_USER + 1 is also the dialog's DM_SETDEFID: anything but a mouse
  // message is not the icon's.
  if (mouse < kFirstMouseMessage || mouse > kLastMouseMessage) return Default();
  OnTrayMouse(mouse, true);
  return 0;
}

LRESULT CvexmiraDlg::OnTrayOutsideNotify(WPARAM, LPARAM mouseMessage) {
  OnTrayMouse(static_cast<UINT>(mouseMessage), false);
  return 0;
}

void CvexmiraDlg::OnTrayMouse(UINT mouseMessage, bool fromIcon) {
  if (mouseMessage == WM_LBUTTONDBLCLK) {
    RestoreFromTray();
  } else if (mouseMessage == WM_RBUTTONDOWN) {
    ShowTrayMenu(fromIcon);
  }
}

void CvexmiraDlg::ShowTrayMenu(bool atClick) {
  HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(static_cast<WORD>(IDR_TRAY_MENU)));
  if (menu == nullptr) return;
  // Where the click on the icon was, when the notification area said so
  // (the posted message's point); else where the cursor is.
  POINT at{0, 0};
  if (atClick) {
    const DWORD position = GetMessagePos();
    at = POINT{static_cast<short>(position & 0xFFFF), static_cast<short>((position >> 16) & 0xFFFF)};
  }
  if (at.x == 0 && at.y == 0) GetCursorPos(&at);
  SetForegroundWindow();
  CWnd* owner = AfxGetMainWnd() != nullptr ? AfxGetMainWnd() : this;
  TrackPopupMenu(GetSubMenu(menu, 0), TPM_RIGHTBUTTON, at.x, at.y, 0, owner->m_hWnd, nullptr);
  DestroyMenu(menu);
}
