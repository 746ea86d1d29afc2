#pragma once
// CvexmiraDlg: the program's one window. A modal skinned dialog (template
// 102) that owns every piece of run-time state: the capture or playback
// graph, the adjustment record and tables the frame callback reads, the
// menus, the controls, and the fields through which other programs steer it.
//
// Its operations live beside the subsystem they belong to:
//   app/      start-up of the window, message routing, requests from other
//             programs, the end of the program;
//   capture/  device lists and lookups, the capture graph;
//   frames/   capture formats and frame rates, the adjustment controls;
//   skin/     applying a skin, the idle picture, background painting;
//   shell/    the tray icon.
//
// Threads: everything runs on the window's thread, except the two
// FrameCallbackOwner calls, which the graph's streaming thread makes while a
// graph runs (see frames/frame_callback_owner.h). A graph is stopped, which
// joins its streaming thread, before anything they return changes.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "controls/bit_combo_box.h"
#include "controls/custom_slider.h"
#include "controls/skin_button.h"
#include "frames/adjustment_settings.h"
#include "frames/adjustment_tables.h"
#include "frames/frame_callback_owner.h"
#include "platform/com/com_ptr.h"
#include "platform/gfx/gdi_object_ptr.h"
#include "platform/framework/framework.h"
#include "platform/media/capture_graph_builder.h"
#include "platform/media/device_enumeration.h"
#include "platform/media/graph_interfaces.h"
#include "platform/media/sample_grabber.h"
#include "platform/media/stream_config.h"
#include "platform/media/video_proc_amp.h"
#include "shell/minimize_to_tray.h"
#include "shell/explorer.h"
#include "skin/dialog_sk.h"

// Where the video window sits inside the video area (control 1007).
struct VideoRect {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t top = 0;
  std::int32_t left = 0;
};

// Which list a device listing fills.
inline constexpr int kAudioMenuTarget = 1000;
inline constexpr int kVideoComboTarget = 1001;

// The private messages of the main window.
inline constexpr UINT WM_GRAPH_EVENT = WM_APP + 1;        // 0x8001: the graph has events to read
inline constexpr UINT WM_TERMINATION_SIGNAL = WM_APP + 2;  // SIGINT or SIGTERM arrived
inline constexpr UINT WM_SLIDER_KEYBOARD_MOVE = WM_APP + 3;  // wParam: the slider's id; a keyboard move ended

// The names the audio menu can hold, and how many of them can be chosen
// (menu commands 10 to 29).
inline constexpr int kAudioNameSlots = 30;
inline constexpr int kChoosableAudioDevices = 20;

// What OpenMediaFile opens.
inline constexpr int kVideoFileKind = 0;
inline constexpr int kAudioFileKind = 1;
inline constexpr int kImageFileKind = 2;

class ControlService;

class CvexmiraDlg : public CDialogSK, public FrameCallbackOwner {
 public:
  explicit CvexmiraDlg(CWnd* parent = nullptr);
  ~CvexmiraDlg() override;
  CvexmiraDlg(const CvexmiraDlg&) = delete;
  CvexmiraDlg& operator=(const CvexmiraDlg&) = delete;

  void DoDataExchange(CDataExchange* exchange) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnInitDialog() override;

  // The end of the program: the graph goes, then the dialog ends.
  void ExitApplication();

  // --- Device lists and lookups (capture/device_enumeration.cpp) ---
  void EnumerateDevices(REFCLSID category, int target);
  void FillDeviceList(IEnumMoniker* enumerator, int target);
  // `video` TRUE: the video input category, else audio. An empty name means
  // the text of the device list (video) or m_audioDeviceName (audio).
  HRESULT FindDeviceFilter(IBaseFilter** filter, const std::string& name, BOOL video);

  // --- The capture graph (capture/) ---
  void CreateGraph();
  void ReleaseGraph();
  void StartSelectedDevice();
  // A start that can't go on: the graph goes and the idle picture shows.
  void EndStartWithIdlePicture();
  HRESULT ConfigureGrabber(IBaseFilter* captureFilter, IBaseFilter* grabberFilter);
  void FindStreamConfig(IBaseFilter* captureFilter);
  HRESULT ConnectGrabberCallback();
  HRESULT SetUpVideoWindow(BOOL renderFile);
  void PlaceVideoWindow();
  void RunGraph();
  void EnablePlaybackButtons();
  void DisablePlaybackButtons();
  LRESULT OnGraphEvent(WPARAM wParam, LPARAM lParam);

  // --- Files (capture/file_playback.cpp) ---
  void ShowFileOpenMenu();  // button 1005: popup 186
  void OnOpenVideoFile();   // command 32779
  void OnOpenImageFile();   // command 32783
  void OnOpenAudioFile();   // command 32782
  // Shows the file dialog with `filter`; on OK the choice is m_mediaPath.
  bool ChooseMediaFile(const char* filter);
  // `kind`: kVideoFileKind, kAudioFileKind or kImageFileKind.
  void OpenMediaFile(int kind);
  // Whether something reaches the grabber (a file with sound only leaves it
  // unconnected).
  bool GrabberHasInput() const;
  void OnPlayClicked();
  void OnPauseClicked();
  // The stop button: a live source stops and the idle picture shows; a file
  // rewinds and cues its first frame.
  void StopPlayback();

  // --- Audio preview (capture/audio_preview.cpp) ---
  void StartAudioDevice(const std::string& name);
  // Unchecks every audio device entry of the Advanced popup.
  void UncheckAudioDevices();

  // --- The Advanced popup and property pages (capture/property_pages.cpp) ---
  void ShowAdvancedMenu();
  void ShowDevicePages();        // command 51
  void ShowCaptureFilterPages(); // command 52
  void ShowCrossbarPages();      // command 32784

  // --- Formats and frame rates (frames/video_formats.cpp) ---
  HRESULT FillFormatList();
  HRESULT ApplyFormat();
  void OnFrameRateSelected();

  // --- Adjustment controls (frames/adjustment_controls.cpp) ---
  void OnSliderReleased(UINT id, NMHDR* header, LRESULT* result);
  void OnSliderScrolled(UINT code, UINT position, CWnd* control);
  LRESULT OnSliderKeyboardMove(WPARAM sliderId, LPARAM);
  // Takes the slider's position as the adjustment's value, as a release does.
  void ApplySliderPosition(UINT id);
  void OnBrightnessReset();
  void OnContrastReset();
  void OnSaturationReset();
  void OnRedReset();
  void OnGreenReset();
  void OnBlueReset();
  void ResetPictureAdjustment(VideoProcAmpProperty property);
  void SetSoftwareMode(VideoProcAmpProperty property);
  void SetDeviceMode(VideoProcAmpProperty property);
  void OnAdjustmentsChanged();
  // A file opens with every adjustment in software mode, back at its default.
  void PutAdjustmentsInSoftwareMode();

  // --- The tray icon (shell/main_window_tray.cpp) ---
  int OnCreate(LPCREATESTRUCT create);
  void SetUpTrayIcon();
  // The tray button, "To System Tray": the icon shows and the window hides.
  void SendToTray();
  // "&Restore", the system menu's restore item, a double click on the icon.
  void RestoreFromTray();
  // A system command: SC_MINIMIZE goes to the tray while the option is on
  // (true when it went).
  bool MinimizeToTrayIfChosen(UINT command);
  LRESULT OnTrayIconNotify(WPARAM id, LPARAM mouseMessage);     // WM_USER + 1
  LRESULT OnTrayOutsideNotify(WPARAM id, LPARAM mouseMessage);  // WM_APP + 1000
  void OnTrayMouse(UINT mouseMessage, bool fromIcon);
  // Tray menu 187 at the click (`atClick`) or at the cursor.
  void ShowTrayMenu(bool atClick);

  // --- Steering from other programs (shell/control_service_window.cpp) ---
  // The control service on the session bus, when the session has one.
  void StartControlService();
  void StopControlService();
  LRESULT OnControlRequest(WPARAM, LPARAM);  // WM_CONTROL_REQUEST

  // --- Skin (skin/main_window_skin.cpp) ---
  void SelectSkin(int commandId);
  void ApplySkin(const std::string& descriptionPath, const std::string& skinDirectory);
  void ApplyBuiltInSkin();
  void BuildSkinMenu();
  void ShowIdlePicture();
  // The sound button: mutes or unmutes the graph and shows it.
  void ToggleSound();
  // The fixed look every skin gives a list, and the sliders' thumb colours.
  void GiveListItsLook(CBitComboBox& list);
  void GiveSlidersTheirColours();
  // Gives the window `background` (owned from now on), the outline its key
  // colour leaves, the background's size and the middle of the screen.
  void WearBackground(HBITMAP background, COLORREF keyColour);

  // --- The banner and help (shell/explorer_window.cpp) ---
  // Points the banner at the web host's banner page.
  void NavigateBanner();
  // The help button: the web host's help page in the desktop's browser.
  void OnHelpClicked();

  // FrameCallbackOwner, called on the streaming thread.
  const AdjustmentTables* FrameAdjustmentTables() override { return &m_adjustmentTables; }
  IUnknown* FrameVirtualCamera() override { return m_pVirtualCamera.Get(); }

  DECLARE_MESSAGE_MAP()

  // --- State, in the order the window declares it ---
  AdjustmentTables m_adjustmentTables;
  minimizeToTray m_tray;
  BOOL m_soundOn = FALSE;
  BOOL m_advancedMenuBuilt = FALSE;
  HMENU m_hAudioMenu = nullptr;
  HMENU m_hSkinMenu = nullptr;
  std::string m_audioDeviceName;
  HMENU m_hAdvancedMenu = nullptr;
  BOOL m_filterPagesItemAdded = FALSE;
  std::string m_mediaPath;
  BOOL m_imageShown = FALSE;
  std::int32_t m_frameWidth = 0;
  std::int32_t m_frameHeight = 0;
  VideoRect m_videoRect;
  BOOL m_graphBuilt = FALSE;
  BOOL m_running = FALSE;
  BOOL m_noVideoWindow = FALSE;
  BOOL m_paused = FALSE;
  BOOL m_showIdlePicture = FALSE;
  ComPtr<IGraphBuilder> m_pGraph;
  ComPtr<IVideoWindow> m_pVideoWindow;
  ComPtr<IMediaEventEx> m_pMediaEvent;
  ComPtr<IMediaControl> m_pMediaControl;
  ComPtr<IMediaSeeking> m_pMediaSeeking;
  ComPtr<IAMStreamConfig> m_pStreamConfig;
  ComPtr<IAMVideoProcAmp> m_pVideoProcAmp;
  ComPtr<IMoniker> m_pDeviceMoniker;
  ComPtr<ICaptureGraphBuilder2> m_pCaptureBuilder;
  ComPtr<IBaseFilter> m_pCaptureFilter;
  ComPtr<ICaptureGraphBuilder2> m_pLookupBuilder;
  ComPtr<ISampleGrabber> m_pSampleGrabber;
  ComPtr<IBaseFilter> m_pVirtualCamera;
  std::array<std::string, kAudioNameSlots> m_audioDeviceNames;
  AdjustmentSettings m_adjustmentSettings;
  std::string m_skinDirectory;
  std::string m_skinIniFile;
  std::string m_soundSection;
  std::string m_soundNoneSection;
  std::string m_skinType;
  HICON m_hIcon = nullptr;
  CBitComboBox m_deviceCombo;     // 1001
  CBitComboBox m_formatCombo;     // 1040
  CEdit m_statusEdit;          // 1008
  CStatic m_videoArea;         // 1007
  CxSkinButton m_playButton;        // 1002
  CxSkinButton m_pauseButton;       // 1003
  CxSkinButton m_stopButton;        // 1004
  CxSkinButton m_toTrayButton;      // 1015
  CBitComboBox m_frameRateCombo;  // 1016
  CMySliderControl m_brightnessSlider;  // 1017
  CMySliderControl m_contrastSlider;    // 1018
  CMySliderControl m_saturationSlider;  // 1019
  CMySliderControl m_redSlider;         // 1020
  CMySliderControl m_greenSlider;       // 1021
  CMySliderControl m_blueSlider;        // 1022
  CExplorer1 m_banner;             // 1023
  CxSkinButton m_closeButton;       // 1006
  CxSkinButton m_advancedButton;    // 1026
  CxSkinButton m_soundButton;       // 1030
  CxSkinButton m_fileOpenButton;    // 1005
  CxSkinButton m_brightnessReset;   // 1028
  CxSkinButton m_contrastReset;     // 1029
  CxSkinButton m_saturationReset;   // 1032
  CxSkinButton m_redReset;          // 1033
  CxSkinButton m_greenReset;        // 1034
  CxSkinButton m_blueReset;         // 1035
  bool m_externalRequest = false;
  std::string m_requestedFormat;
  std::string m_requestedDevice;
  std::int32_t m_requestedFrameRate = 0;
  CxSkinButton m_minimizeButton;    // 1037
  CxSkinButton m_helpButton;        // 1038

 private:
  // The skin the window wears: the built-in one, or the file skin last
  // applied in full. A skin that failed to apply is never worn.
  struct WornSkin {
    bool builtIn = false;
    std::string descriptionPath;
    std::string directory;
    std::string type;
  };
  WornSkin m_wornSkin;
  // What shows around a picture smaller than the video area: the dark of the
  // idle picture's frame rather than the dialog's grey.
  UniqueBrush m_videoAreaBrush{CreateSolidBrush(RGB(14, 17, 20))};
  // Serves other programs while the window is up; stopped before the graph goes.
  std::unique_ptr<ControlService> m_controlService;

 protected:
  BOOL OnEraseBkgnd(CDC* dc);
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
  void OnPaint();
  HCURSOR OnQueryDragIcon();
  BOOL OnCopyData(CWnd* from, COPYDATASTRUCT* data);
  void OnSysCommand(UINT command, LPARAM lParam);
  LRESULT OnTerminationSignal(WPARAM wParam, LPARAM lParam);

 private:
  void OnDeviceSelected() { StartSelectedDevice(); }
  void OnFormatSelected() { ApplyFormat(); }
  void OnCloseClicked() { ExitApplication(); }
  void OnMinimizeClicked();
  void HandleMenuCommand(WPARAM command);
  void HandleOutsideSizeOrRateRequest(WPARAM wParam, LPARAM lParam);
  // The capture filter's stream configuration through the lookup builder
  // (made and attached to the graph when missing) and its number of
  // capabilities; says which of the two is missing when one is.
  HRESULT FindSourceStreamConfig(ComPtr<IAMStreamConfig>* config, int* count);
  // The grabber's filter interface, or null.
  ComPtr<IBaseFilter> GrabberFilter() const;
  // The slider and record entry of one picture adjustment.
  CSliderCtrl& SliderOf(VideoProcAmpProperty property);
  AdjustmentControl& ControlOf(VideoProcAmpProperty property);
};
