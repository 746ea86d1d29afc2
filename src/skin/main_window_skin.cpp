// Dressing the main window in a skin: its background, outline and place on
// the screen, the Skin menu, the idle picture of the video area and the
// background painting around it.
//
// The skin buttons, lists and sliders take their images from the skin as
// well once they are skinned controls; until then they keep their plain look.

#include "app/vexmira_app.h"
#include "app/vexmira_dlg.h"
#include "platform/base/file_system.h"
#include "platform/gfx/color.h"
#include "platform/gfx/load_image.h"
#include "skin/region_from_bitmap.h"
#include "skin/skin_description.h"
#include "skin/skin_image.h"
#include "resources/resource_ids.h"

namespace {

constexpr COLORREF kBuiltInKeyColour = RGB(167, 79, 255);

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
}

void CvexmiraDlg::ApplyBuiltInSkin() {
  HBITMAP background = static_cast<HBITMAP>(
      LoadImageA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(IDB_SKIN_BACKGROUND), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
  if (background == nullptr) {
    MessageBox("Error loading bitmap");
    return;
  }
  WearBackground(background, kBuiltInKeyColour);
}

void CvexmiraDlg::WearBackground(HBITMAP background, COLORREF keyColour) {
  BITMAP size{};
  GetObjectA(background, sizeof size, &size);
  SetBitmap(background);
  SetStyle(kSizeToBitmap);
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
