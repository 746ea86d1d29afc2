// The main window's start: title, system menu, skin, sliders, menus, device
// lists, and the first camera.

#include <cstdlib>

#include "app/vexmira_app.h"
#include "app/vexmira_dlg.h"
#include "platform/com/com_init.h"
#include "platform/media/device_enumeration.h"
#include "platform/ui/termination_signals.h"
#include "resources/resource_ids.h"

namespace {

// Style bits added below: the first goes on the dialog, the second on the video area.
constexpr DWORD kMinimizeBoxStyle = 0x20000;
constexpr DWORD kClipChildrenStyle = 0x2000000;

// Adds the three tray commands below a separator; a null menu is left alone.
void AppendTrayItemsToSystemMenu(CMenu* systemMenu) {
  if (systemMenu == nullptr) return;
  systemMenu->AppendMenu(MF_SEPARATOR);
  systemMenu->AppendMenu(MF_STRING, ID_TO_SYSTEM_TRAY, "To System Tray");
  systemMenu->AppendMenu(MF_STRING, ID_TRAY_RESTORE, "&Resotre");
  systemMenu->AppendMenu(MF_STRING, ID_TRAY_EXIT, "E&xit");
}

CvexmiraApp& App() { return *static_cast<CvexmiraApp*>(AfxGetApp()); }

}  // namespace

// The first device starts only at the end, after the skin, menus, device lists, combo selection
// and video area size are all set.
BOOL CvexmiraDlg::OnInitDialog() {
  CDialogSK::OnInitDialog();
  // A SIGINT or SIGTERM ends the program the way the close button does.
  PostMessageOnTerminationSignal(m_hWnd, WM_TERMINATION_SIGNAL);

  SetWindowText("vexmiraBeta");
  ModifyStyle(0, kMinimizeBoxStyle);
  AppendTrayItemsToSystemMenu(GetSystemMenu(FALSE));

  // The application object loaded this configuration in PrepareStartUp, before the window ran.
  const CSkinConfig& skinConfig = App().m_skinConfig;
  // A skin's command id is ID_SKIN_FIRST plus its index; the same id gets the check mark below.
  SelectSkin(ID_SKIN_FIRST + skinConfig.CurrentIndex());

  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  m_advancedMenuBuilt = FALSE;

  // Picture sliders start mid-range (50 of 0..100); colour sliders start centred (0 of -100..100).
  for (CSliderCtrl* slider : {&m_brightnessSlider, &m_contrastSlider, &m_saturationSlider}) {
    slider->SetRange(0, 100);
    slider->SetPos(50);
  }
  for (CSliderCtrl* slider : {&m_redSlider, &m_greenSlider, &m_blueSlider}) {
    slider->SetRange(-100, 100);
    slider->SetPos(0);
  }

  // Cleared before any device starts, so nothing reads a stale graph state.
  m_pVideoProcAmp = nullptr;
  CoInitialize(nullptr);
  m_graphBuilt = FALSE;
  m_running = FALSE;

  m_videoArea.ModifyStyle(0, kClipChildrenStyle);

  m_hAudioMenu = CreatePopupMenu();
  m_hAdvancedMenu = CreatePopupMenu();
  m_hSkinMenu = CreatePopupMenu();

  BuildSkinMenu();
  // Unchecks every id from ID_SKIN_FIRST to ID_SKIN_FIRST + Total inclusive, then checks only the
  // current skin.
  for (int id = ID_SKIN_FIRST; id <= ID_SKIN_FIRST + skinConfig.Total; ++id) {
    CheckMenuItem(m_hSkinMenu, static_cast<UINT>(id), MF_BYCOMMAND | MF_UNCHECKED);
  }
  CheckMenuItem(m_hSkinMenu, static_cast<UINT>(ID_SKIN_FIRST + skinConfig.CurrentIndex()), MF_BYCOMMAND | MF_CHECKED);

  // Audio first: every listing empties the device list.
  EnumerateDevices(CLSID_AudioInputDeviceCategory, kAudioMenuTarget);
  EnumerateDevices(CLSID_VideoInputDeviceCategory, kVideoComboTarget);
  SetUpTrayIcon();

  // The first frame-rate entry is selected before any device starts.
  m_frameRateCombo.SetCurSel(0);

  RECT videoClient{};
  m_videoArea.GetClientRect(&videoClient);
  // Size from the client rectangle, e.g. a client of 0,0,640,480 gives width 640 and height 480.
  m_videoRect.width = videoClient.right - videoClient.left;
  m_videoRect.height = videoClient.bottom - videoClient.top;
  m_videoRect.top = videoClient.top;
  m_videoRect.left = videoClient.left;

  m_showIdlePicture = TRUE;
  NavigateBanner();
  m_soundOn = TRUE;
  m_externalRequest = false;

  // The combo's first entry is the device StartSelectedDevice opens.
  m_deviceCombo.SetCurSel(0);
  StartSelectedDevice();
  // Other programs steer the window from now on.
  StartControlService();
  // TRUE leaves focus to the framework's default.
  return TRUE;
}
