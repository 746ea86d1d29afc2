// Dressing the main window in a skin: its background, outline and place on
// the screen, the Skin menu, the idle picture of the video area and the
// background painting around it.
//
// The sixteen skin buttons take their images from the skin; the three lists
// and six sliders get their fixed looks again with every skin.

#include "app/vexmira_app.h"
#include "app/vexmira_dlg.h"

#include <iterator>
#include "platform/base/file_system.h"
#include "platform/gfx/color.h"
#include "platform/gfx/load_image.h"
#include "skin/region_from_bitmap.h"
#include "skin/skin_description.h"
#include "skin/skin_image.h"
#include "resources/resource_ids.h"

namespace {

constexpr COLORREF kBuiltInKeyColour = RGB(167, 79, 255);

// A button's section in a skin description file and its built-in images
// (normal, down, over, disabled; 0 for none).
struct ButtonSkin {
  CxSkinButton CvexmiraDlg::*button;
  const char* section;
  std::uint32_t normal, down, over, disabled;
};

// In the order a file skin loads them. The built-in skin dresses the
// minimise and help buttons as well: bare, they would be plain grey plates
// on its dark panel.
constexpr ButtonSkin kButtonSkins[] = {
    {&CvexmiraDlg::m_closeButton, "Close", 149, 145, 145, 149},
    {&CvexmiraDlg::m_advancedButton, "Advanced", 146, 147, 146, 146},
    {&CvexmiraDlg::m_playButton, "FilePlay", 153, 152, 150, 151},
    {&CvexmiraDlg::m_pauseButton, "FilePause", 154, 157, 155, 156},
    {&CvexmiraDlg::m_stopButton, "FileStop", 158, 161, 159, 160},
    {&CvexmiraDlg::m_soundButton, "Sound", 163, 163, 163, 163},
    {&CvexmiraDlg::m_toTrayButton, "ToTray", 165, 164, 165, 165},
    {&CvexmiraDlg::m_minimizeButton, "Minimize", 179, 181, 181, 179},
    {&CvexmiraDlg::m_fileOpenButton, "FileOpen", 166, 167, 166, 166},
    {&CvexmiraDlg::m_redReset, "Red", 176, 185, 185, 176},
    {&CvexmiraDlg::m_greenReset, "Green", 176, 185, 185, 176},
    {&CvexmiraDlg::m_blueReset, "Blue", 176, 185, 185, 176},
    {&CvexmiraDlg::m_helpButton, "Help", 183, 184, 183, 183},
    {&CvexmiraDlg::m_brightnessReset, "Brightness", 178, 180, 180, 178},
    {&CvexmiraDlg::m_contrastReset, "Contrast", 182, 180, 180, 182},
    {&CvexmiraDlg::m_saturationReset, "Saturation", 177, 180, 180, 177},
};

// The built-in skin dresses the device and format lists right after the
// blue reset's row, and the frame-rate list last.
constexpr std::size_t kBlueResetRow = 11;

CvexmiraApp& App() { return *static_cast<CvexmiraApp*>(AfxGetApp()); }

}  // namespace

void CvexmiraDlg::SelectSkin(int commandId) {
  const int index = commandId - ID_SKIN_FIRST;
  if (index == -1) {
    ApplyBuiltInSkin();
    return;
  }
  const CSkinConfig& config = App().m_skinConfig;
  if (index < 0 || index >= static_cast<int>(config.Items.size())) return;
  const CSkinConfigItem& entry = config.Items[static_cast<std::size_t>(index)];
  const std::string skinDirectory = App().m_appDirectory + "skin/" + entry.Directory + "/";
  ApplySkin(skinDirectory + entry.iniFile, skinDirectory);
}

void CvexmiraDlg::ApplySkin(const std::string& descriptionPath, const std::string& skinDirectory) {
  m_skinDirectory = skinDirectory;
  m_skinIniFile = descriptionPath;
  if (!PathExists(descriptionPath)) {
    MessageBox("Skin configuration error.");
    return;
  }
  CSkinDescription description;
  description.Read(descriptionPath);
  m_soundSection = "Sound";
  m_soundNoneSection = "SoundNone";
  m_skinType = description.Type;

  UniqueBitmap background;
  LoadSkinImage(skinDirectory + description.Background, description.Type, background);
  if (!background) {
    MessageBox("Error loading bitmap");
    return;
  }
  WearBackground(background.Release(), description.KeyColour());
  m_wornSkin = WornSkin{false, descriptionPath, skinDirectory, description.Type};
  for (const ButtonSkin& skin : kButtonSkins) {
    (this->*skin.button).SetSkinFromFiles(skin.section, descriptionPath, skinDirectory, description.Type, 1, 0, 0);
  }
  GiveListItsLook(m_deviceCombo);
  GiveListItsLook(m_formatCombo);
  GiveListItsLook(m_frameRateCombo);
}

void CvexmiraDlg::ApplyBuiltInSkin() {
  HBITMAP background = static_cast<HBITMAP>(
      LoadImageA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(IDB_SKIN_BACKGROUND), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
  if (background == nullptr) {
    MessageBox("Error loading bitmap");
    return;
  }
  WearBackground(background, kBuiltInKeyColour);
  m_wornSkin = WornSkin{true, {}, {}, {}};
  for (std::size_t row = 0; row < std::size(kButtonSkins); ++row) {
    const ButtonSkin& skin = kButtonSkins[row];
    // The built-in images have no masks: a shape a file skin's mask gave the
    // button would otherwise outlive that skin.
    (this->*skin.button).SetWindowRgn(nullptr, FALSE);
    (this->*skin.button).SetSkinFromResources(skin.normal, skin.down, skin.over, skin.disabled, 0, 0, 0, 0, 0);
    if (row == kBlueResetRow) {
      GiveListItsLook(m_deviceCombo);
      GiveListItsLook(m_formatCombo);
    }
  }
  GiveListItsLook(m_frameRateCombo);
}

void CvexmiraDlg::GiveListItsLook(CBitComboBox& list) {
  list.SetComboBitmaps(173, 168, 172);
  list.SetListBitmaps(169, 170, 171, 174);
  list.SetHighlightColours(RGB(115, 138, 174), RGB(255, 255, 255));
  list.SetNormalColours(RGB(115, 138, 154), RGB(255, 255, 255));
}

void CvexmiraDlg::GiveSlidersTheirColours() {
  m_brightnessSlider.SetThumbColours(0, RGB(0, 0, 255));
  m_contrastSlider.SetThumbColours(0, RGB(0, 0, 255));
  m_saturationSlider.SetThumbColours(0, RGB(0, 0, 255));
  m_redSlider.SetThumbColours(RGB(255, 0, 0), RGB(155, 0, 0));
  m_greenSlider.SetThumbColours(RGB(0, 255, 0), RGB(0, 0, 255));
  m_blueSlider.SetThumbColours(RGB(0, 0, 255), RGB(0, 0, 255));
}

void CvexmiraDlg::ToggleSound() {
  m_soundOn = m_soundOn == 1 ? 0 : 1;
  // The button shows the state in the skin the window wears: the built-in
  // pictures, or the sections of the file skin applied last in full (never
  // those of a skin that failed to apply, which would leave it blank).
  if (m_wornSkin.builtIn) {
    const std::uint32_t picture = m_soundOn ? IDB_SOUND : IDB_SOUND_MUTED;
    m_soundButton.SetSkinFromResources(picture, picture, picture, picture, 0, 0, 0, 0, 0);
  } else if (!m_wornSkin.descriptionPath.empty()) {
    const std::string& section = m_soundOn ? m_soundSection : m_soundNoneSection;
    m_soundButton.SetSkinFromFiles(section, m_wornSkin.descriptionPath, m_wornSkin.directory, m_wornSkin.type, 1, 0, 0);
  }
  ComPtr<IBasicAudio> audio;
  if (m_pGraph && SUCCEEDED(m_pGraph.As(&audio)) && audio) audio->put_Volume(m_soundOn ? 0 : -10000);
}

void CvexmiraDlg::WearBackground(HBITMAP background, COLORREF keyColour) {
  BITMAP size{};
  GetObjectA(background, sizeof size, &size);
  SetBitmap(background);
  SetStyle(kSizeToBitmap);
  GiveSlidersTheirColours();
  SetWindowRgn(RegionFromBitmap(background, keyColour), TRUE);
  const int x = GetSystemMetrics(SM_CXSCREEN) / 2 - size.bmWidth / 2;
  const int y = GetSystemMetrics(SM_CYSCREEN) / 2 - size.bmHeight / 2;
  SetWindowPos(nullptr, x, y, size.bmWidth, size.bmHeight, 0);
}

void CvexmiraDlg::BuildSkinMenu() {
  const CSkinConfig& config = App().m_skinConfig;
  AppendMenuA(m_hSkinMenu, MF_STRING, ID_SKIN_FIRST, "Default");
  // Commands 31 to 50 choose a skin: later entries are not offered, so no
  // item ever carries another command's id.
  const int offered = std::min(static_cast<int>(config.Items.size()), ID_SKIN_LAST - ID_SKIN_FIRST + 1);
  for (int index = 1; index < offered; ++index) {
    AppendMenuA(m_hSkinMenu, MF_STRING, static_cast<UINT_PTR>(ID_SKIN_FIRST + index),
                config.Items[static_cast<std::size_t>(index)].Name.c_str());
  }
}

void CvexmiraDlg::ShowIdlePicture() {
  HBITMAP picture = LoadBitmapA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(IDB_IDLE_PICTURE));
  HBITMAP replaced = m_videoArea.SetBitmap(picture);
  if (replaced != nullptr && replaced != picture) DeleteObject(replaced);
  m_showIdlePicture = TRUE;
}

BOOL CvexmiraDlg::OnEraseBkgnd(CDC* dc) {
  if (m_showIdlePicture) ShowIdlePicture();
  RECT video{};
  m_videoArea.GetWindowRect(&video);
  ScreenToClient(&video);
  dc->ExcludeClipRect(&video);
  return CDialogSK::OnEraseBkgnd(dc);
}

HBRUSH CvexmiraDlg::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
  if (control != nullptr && control->GetDlgCtrlID() == IDC_VIDEO_AREA) return m_videoAreaBrush.Get();
  return CDialogSK::OnCtlColor(dc, control, kind);
}
