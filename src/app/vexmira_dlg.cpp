/*
 * Builds, binds, routes and tears down the main window. The constructor loads the frame icon,
 * which the destructor frees. DoDataExchange ties each control member to its dialog item so the
 * handlers in the other subsystem files can drive those controls. ClassMessageMap sends commands,
 * control notifications and the window's private messages to those handlers, and passes anything
 * unlisted to the skinned dialog's own map. The destructor stops the control service, then any
 * standing graph, then detaches the grabber's callback, in that order.
 */
#include "app/vexmira_dlg.h"

#include "resources/resource_ids.h"
#include "shell/control_service.h"

CvexmiraDlg::CvexmiraDlg(CWnd* parent) : CDialogSK(IDD_VEXMIRA_DIALOG, parent) {
  // The icon comes from the program's own module; when loading fails, m_hIcon stays null and the
  // destructor skips DestroyIcon.
  m_hIcon = LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
}

CvexmiraDlg::~CvexmiraDlg() {
  // The control service is stopped before the graph is touched, as the service's field requires.
  StopControlService();
  // A graph still standing (the dialog ended through OK or Esc rather than
  // ExitApplication) is stopped before the callback's owner goes.
  if (m_pMediaControl) m_pMediaControl->Stop();
  // Stop has already joined the streaming thread, so clearing the callback here leaves the grabber
  // with nothing that leads back to this object's tables or virtual camera once the window is
  // gone.
  if (m_pSampleGrabber) m_pSampleGrabber->SetCallback(nullptr, 0);
  if (m_hIcon != nullptr) DestroyIcon(m_hIcon);
}

// The base exchange runs first, then every member control is attached to its template item; until
// this exchange has run, those members have no window behind them.
void CvexmiraDlg::DoDataExchange(CDataExchange* exchange) {
  CDialogSK::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_DEVICE_COMBO, m_deviceCombo);
  DDX_Control(exchange, IDC_FORMAT_COMBO, m_formatCombo);
  DDX_Control(exchange, IDC_STATUS_EDIT, m_statusEdit);
  DDX_Control(exchange, IDC_VIDEO_AREA, m_videoArea);
  DDX_Control(exchange, IDC_PLAY, m_playButton);
  DDX_Control(exchange, IDC_PAUSE, m_pauseButton);
  DDX_Control(exchange, IDC_STOP, m_stopButton);
  DDX_Control(exchange, IDC_TO_TRAY, m_toTrayButton);
  DDX_Control(exchange, IDC_FRAME_RATE_COMBO, m_frameRateCombo);
  DDX_Control(exchange, IDC_BRIGHTNESS_SLIDER, m_brightnessSlider);
  DDX_Control(exchange, IDC_CONTRAST_SLIDER, m_contrastSlider);
  DDX_Control(exchange, IDC_SATURATION_SLIDER, m_saturationSlider);
  DDX_Control(exchange, IDC_RED_SLIDER, m_redSlider);
  DDX_Control(exchange, IDC_GREEN_SLIDER, m_greenSlider);
  DDX_Control(exchange, IDC_BLUE_SLIDER, m_blueSlider);
  DDX_Control(exchange, IDC_BANNER, m_banner);
  DDX_Control(exchange, IDC_CLOSE, m_closeButton);
  DDX_Control(exchange, IDC_ADVANCED, m_advancedButton);
  DDX_Control(exchange, IDC_SOUND, m_soundButton);
  DDX_Control(exchange, IDC_FILE_OPEN, m_fileOpenButton);
  DDX_Control(exchange, IDC_BRIGHTNESS_RESET, m_brightnessReset);
  DDX_Control(exchange, IDC_CONTRAST_RESET, m_contrastReset);
  DDX_Control(exchange, IDC_SATURATION_RESET, m_saturationReset);
  DDX_Control(exchange, IDC_RED_RESET, m_redReset);
  DDX_Control(exchange, IDC_GREEN_RESET, m_greenReset);
  DDX_Control(exchange, IDC_BLUE_RESET, m_blueReset);
  DDX_Control(exchange, IDC_MINIMIZE, m_minimizeButton);
  DDX_Control(exchange, IDC_HELP_BUTTON, m_helpButton);
}

// The map is a function-local static, so it is built once, on first use, and every later call
// returns the same object. Several entries share one handler: the close button and the tray's exit
// item both end the program, and the tray button and ID_TO_SYSTEM_TRAY both hide the window to the
// tray. OnSliderScrolled takes both horizontal and vertical scrolls. The release notification
// covers the id range from brightness to blue, which is 1017 to 1022, so all six sliders reach
// OnSliderReleased.
const MessageMap& CvexmiraDlg::ClassMessageMap() {
  static const MessageMap map =
      MessageMapBuilder<CvexmiraDlg>(&CDialogSK::ClassMessageMap())
          .OnControl(CBN_SELCHANGE, IDC_DEVICE_COMBO, &CvexmiraDlg::OnDeviceSelected)
          .OnControl(CBN_SELCHANGE, IDC_FORMAT_COMBO, &CvexmiraDlg::OnFormatSelected)
          .OnControl(CBN_SELCHANGE, IDC_FRAME_RATE_COMBO, &CvexmiraDlg::OnFrameRateSelected)
          .OnCommand(IDC_CLOSE, &CvexmiraDlg::OnCloseClicked)
          .OnCommand(ID_TRAY_EXIT, &CvexmiraDlg::OnCloseClicked)
          .OnCommand(IDC_MINIMIZE, &CvexmiraDlg::OnMinimizeClicked)
          .OnCommand(IDC_HELP_BUTTON, &CvexmiraDlg::OnHelpClicked)
          .OnCommand(IDC_TO_TRAY, &CvexmiraDlg::SendToTray)
          .OnCommand(ID_TO_SYSTEM_TRAY, &CvexmiraDlg::SendToTray)
          .OnCommand(ID_TRAY_RESTORE, &CvexmiraDlg::RestoreFromTray)
          .OnMessage(WM_TRAY_ICON_NOTIFY, &CvexmiraDlg::OnTrayIconNotify)
          .OnMessage(WM_TRAY_OUTSIDE_NOTIFY, &CvexmiraDlg::OnTrayOutsideNotify)
          .OnCreate(&CvexmiraDlg::OnCreate)
          .OnCommand(IDC_ADVANCED, &CvexmiraDlg::ShowAdvancedMenu)
          .OnCommand(IDC_SOUND, &CvexmiraDlg::ToggleSound)
          .OnCommand(IDC_FILE_OPEN, &CvexmiraDlg::ShowFileOpenMenu)
          .OnCommand(ID_FILE_VIDEO, &CvexmiraDlg::OnOpenVideoFile)
          .OnCommand(ID_FILE_IMAGE, &CvexmiraDlg::OnOpenImageFile)
          .OnCommand(ID_FILE_AUDIO, &CvexmiraDlg::OnOpenAudioFile)
          .OnCommand(IDC_PLAY, &CvexmiraDlg::OnPlayClicked)
          .OnCommand(IDC_PAUSE, &CvexmiraDlg::OnPauseClicked)
          .OnCommand(IDC_STOP, &CvexmiraDlg::StopPlayback)
          .OnCommand(ID_ADVANCED_CROSSBAR, &CvexmiraDlg::ShowCrossbarPages)
          .OnCommand(IDC_BRIGHTNESS_RESET, &CvexmiraDlg::OnBrightnessReset)
          .OnCommand(IDC_CONTRAST_RESET, &CvexmiraDlg::OnContrastReset)
          .OnCommand(IDC_SATURATION_RESET, &CvexmiraDlg::OnSaturationReset)
          .OnCommand(IDC_RED_RESET, &CvexmiraDlg::OnRedReset)
          .OnCommand(IDC_GREEN_RESET, &CvexmiraDlg::OnGreenReset)
          .OnCommand(IDC_BLUE_RESET, &CvexmiraDlg::OnBlueReset)
          .OnNotifyRange(NM_RELEASEDCAPTURE, IDC_BRIGHTNESS_SLIDER, IDC_BLUE_SLIDER, &CvexmiraDlg::OnSliderReleased)
          .OnHScroll(&CvexmiraDlg::OnSliderScrolled)
          .OnVScroll(&CvexmiraDlg::OnSliderScrolled)
          .OnMessage(WM_SLIDER_KEYBOARD_MOVE, &CvexmiraDlg::OnSliderKeyboardMove)
          .OnMessage(WM_TERMINATION_SIGNAL, &CvexmiraDlg::OnTerminationSignal)
          .OnMessage(WM_CONTROL_REQUEST, &CvexmiraDlg::OnControlRequest)
          .OnCopyData(&CvexmiraDlg::OnCopyData)
          .OnSysCommand(&CvexmiraDlg::OnSysCommand)
          .OnEraseBkgnd(&CvexmiraDlg::OnEraseBkgnd)
          .OnCtlColor(&CvexmiraDlg::OnCtlColor)
          .OnPaint(&CvexmiraDlg::OnPaint)
          .OnQueryDragIcon(&CvexmiraDlg::OnQueryDragIcon)
          .Build();
  // The reference points at the static map, so it stays valid for the rest of the program.
  return map;
}
