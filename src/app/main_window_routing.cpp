// The main window's message routing: menu commands built at run time,
// requests from other programs, system commands, the end of the program and
// the minimised window.

#include "app/outside_request.h"
#include "app/vexmira_app.h"
#include "app/vexmira_dlg.h"
#include "frames/format_names.h"
#include "platform/com/com_init.h"
#include "platform/ui/system_commands.h"
#include "platform/ui/termination_signals.h"
#include "resources/resource_ids.h"

// The program's own messages are handled first; every message then goes to the video window while
// a graph is built, and always to the base dialog, whose result is returned.
LRESULT CvexmiraDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Ids from ID_AUDIO_DEVICE_FIRST to ID_FILTER_PAGES go to HandleMenuCommand, which splits them
  // into skins, audio devices and the two page commands.
  if (message == WM_COMMAND && wParam >= ID_AUDIO_DEVICE_FIRST && wParam <= ID_FILTER_PAGES) {
    HandleMenuCommand(wParam);
  } else if (message == WM_USER) {
    // Another program's size or frame-rate request.
    HandleOutsideSizeOrRateRequest(wParam, lParam);
  } else if (message == WM_GRAPH_EVENT) {
    OnGraphEvent(wParam, lParam);
  }
  if (m_graphBuilt == 1 && m_pVideoWindow) {
    m_pVideoWindow->NotifyOwnerMessage(reinterpret_cast<OAHWND>(m_hWnd), static_cast<LONG>(message),
                                       static_cast<LONG_PTR>(wParam), lParam);
  }
  return CDialogSK::WindowProc(message, wParam, lParam);
}

void CvexmiraDlg::HandleMenuCommand(WPARAM command) {
  const int id = static_cast<int>(command);
  if (id >= ID_SKIN_FIRST && id <= ID_SKIN_LAST) {
    SelectSkin(id);
    const int total = static_cast<CvexmiraApp*>(AfxGetApp())->m_skinConfig.Total;
    // Clears every skin entry up to ID_SKIN_FIRST + Total before checking the chosen one, so only
    // one stays checked.
    for (int item = ID_SKIN_FIRST; item <= ID_SKIN_FIRST + total; ++item) {
      CheckMenuItem(m_hSkinMenu, static_cast<UINT>(item), MF_BYCOMMAND | MF_UNCHECKED);
    }
    CheckMenuItem(m_hSkinMenu, static_cast<UINT>(id), MF_BYCOMMAND | MF_CHECKED);
  } else if (id >= ID_AUDIO_DEVICE_FIRST && id <= ID_AUDIO_DEVICE_LAST) {
    // The offset from ID_AUDIO_DEVICE_FIRST indexes the names: ID_AUDIO_DEVICE_FIRST + 2 starts
    // the third.
    StartAudioDevice(m_audioDeviceNames[static_cast<std::size_t>(id - ID_AUDIO_DEVICE_FIRST)]);
    CheckMenuItem(m_hAdvancedMenu, static_cast<UINT>(id), MF_BYCOMMAND | MF_CHECKED);
  } else if (id == ID_DEVICE_PAGES) {
    ShowDevicePages();
  } else if (id == ID_FILTER_PAGES) {
    ShowCaptureFilterPages();
  }
  // 30 stands for the built-in skin and does nothing here.
}

// A nonzero wParam is a size (width in wParam, height in lParam, e.g. 640 and 480); a zero wParam
// picks frame-rate entry lParam.
void CvexmiraDlg::HandleOutsideSizeOrRateRequest(WPARAM wParam, LPARAM lParam) {
  // Set before the handlers run so they see an outside request; cleared when nothing is applied.
  m_externalRequest = true;
  m_requestedFormat.clear();
  if (wParam != 0) {
    m_requestedFormat = FormatLabel(static_cast<std::int32_t>(wParam), static_cast<std::int32_t>(lParam));
    ApplyFormat();
  } else if (lParam > 0 && lParam < m_frameRateCombo.GetCount()) {
    m_requestedFrameRate = static_cast<std::int32_t>(lParam);
    OnFrameRateSelected();
  } else {
    // Nothing to apply, or an entry the frame-rate list does not have.
    m_externalRequest = false;
  }
}

// A null block gives an empty name; the selected device is started either way.
BOOL CvexmiraDlg::OnCopyData(CWnd*, COPYDATASTRUCT* data) {
  m_externalRequest = true;
  m_requestedDevice = data != nullptr ? DeviceNameFromCopyData(*data) : std::string();
  StartSelectedDevice();
  return TRUE;
}

void CvexmiraDlg::OnSysCommand(UINT command, LPARAM lParam) {
  switch (command) {
    case ID_TRAY_RESTORE:
      RestoreFromTray();
      return;
    case ID_TRAY_EXIT:
      ExitApplication();
      return;
    case ID_TO_SYSTEM_TRAY:
      SendToTray();
      return;
    default: {
      // Decided before the base handler runs, since that handler shows the window again.
      const bool toTray = MinimizeToTrayIfChosen(command);
      CDialogSK::OnSysCommand(command, lParam);
      // Minimising shows a hidden window again, minimised: one that went to the tray stays hidden.
      if (toTray) ShowWindow(SW_HIDE);
    }
  }
}

// Outside message sources stop first; the graph is released before COM is uninitialised, and the
// dialog ends last.
void CvexmiraDlg::ExitApplication() {
  StopTerminationSignals();
  StopControlService();
  ReleaseGraph();
  CoUninitialize();
  CDialogSK::OnCancel();
}

// A SIGINT or SIGTERM takes the same exit path as the tray's Exit command.
LRESULT CvexmiraDlg::OnTerminationSignal(WPARAM, LPARAM) {
  ExitApplication();
  return 0;
}

void CvexmiraDlg::OnMinimizeClicked() {
  ShowWindow(SW_MINIMIZE);
  SetWindowText("vexmiraBeta");
}

void CvexmiraDlg::OnPaint() {
  if (!IsIconic()) {
    CDialogSK::OnPaint();
    return;
  }
  CPaintDC dc(this);
  SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
  RECT client{};
  GetClientRect(&client);
  // Centres the icon: a client 100 wide with a 32-wide icon gives x = (100 - 32 + 1) / 2 = 34.
  const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
  DrawIcon(dc.GetSafeHdc(), x, y, m_hIcon);
}

HCURSOR CvexmiraDlg::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(m_hIcon); }
