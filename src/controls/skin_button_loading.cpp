// CxSkinButton: its images from a skin's files or from bitmap resources,
// its settings, and the window shape made from the mask.

#include "controls/skin_button.h"
#include "controls/skin_image_drawing.h"
#include "skin/region_from_bitmap.h"
#include "skin/skin_description.h"
#include "skin/skin_image.h"

namespace {

// Loads the skin file `name` of `directory` into `target`; false when the
// name is empty or no such file exists (the image then stays empty). A file
// that exists but does not load also leaves it empty, and counts as present.
bool LoadSkinFile(const std::string& directory, const std::string& name, const std::string& imageType,
                  CBitmap& target) {
  std::string path;
  if (!ResolveSkinFile(directory, name, path)) return false;
  UniqueBitmap bitmap;
  LoadSkinImage(path, imageType, bitmap);
  if (bitmap) target.Attach(bitmap.Release());
  return true;
}

void LoadResource(std::uint32_t id, CBitmap& target) {
  if (id != 0) target.LoadBitmap(id & 0xFFFF);
}

}  // namespace

void CxSkinButton::ReleaseImages() {
  normalImage.DeleteObject();
  downImage.DeleteObject();
  disabledImage.DeleteObject();
  maskImage.DeleteObject();
  overImage.DeleteObject();
  focusImage.DeleteObject();
}

void CxSkinButton::ApplySettings(std::int16_t newDrawMode, std::int16_t newBorder, std::int16_t newFocusMargin) {
  drawMode = newDrawMode >= kTile ? std::int16_t{kTile} : newDrawMode < 0 ? std::int16_t{kNaturalSize} : newDrawMode;
  border = newBorder;
  focusMargin = newFocusMargin < 0 ? std::int16_t{0} : newFocusMargin;
}

void CxSkinButton::SetSkinFromFiles(const std::string& section, const std::string& descriptionFile,
                                    const std::string& skinDirectory, const std::string& imageType,
                                    std::int16_t newDrawMode, std::int16_t newBorder, std::int16_t newFocusMargin) {
  std::string directory = skinDirectory;
  if (directory.size() > 1 && directory.back() != '/') directory += '/';
  CSkinImageSet names;
  names.Read(section.c_str(), descriptionFile);
  ReleaseImages();  // the old shape stays on the window for now
  const bool hasNormal = LoadSkinFile(directory, names.Normal, imageType, normalImage);
  LoadSkinFile(directory, names.Down, imageType, downImage);
  LoadSkinFile(directory, names.Over, imageType, overImage);
  LoadSkinFile(directory, names.Focus, imageType, focusImage);
  if (!LoadSkinFile(directory, names.Disabled, imageType, disabledImage) && hasNormal)
    LoadSkinFile(directory, names.Normal, imageType, disabledImage);
  ApplySettings(newDrawMode, newBorder, newFocusMargin);
  if (LoadSkinFile(directory, names.Mask, imageType, maskImage)) ApplyShape();
  if (m_hWnd != nullptr) Invalidate(TRUE);
}

void CxSkinButton::SetSkinFromResources(std::uint32_t normal, std::uint32_t down, std::uint32_t over,
                                        std::uint32_t disabled, std::uint32_t focus, std::uint32_t mask,
                                        std::int16_t newDrawMode, std::int16_t newBorder,
                                        std::int16_t newFocusMargin) {
  ReleaseImages();
  LoadResource(normal, normalImage);
  LoadResource(down, downImage);
  LoadResource(over, overImage);
  LoadResource(focus, focusImage);
  LoadResource(disabled != 0 ? disabled : normal, disabledImage);
  ApplySettings(newDrawMode, newBorder, newFocusMargin);
  if (mask != 0) {
    LoadResource(mask, maskImage);
    ApplyShape();
  }
  if (m_hWnd != nullptr) Invalidate(TRUE);
}

void CxSkinButton::ApplyShape() {
  region = nullptr;  // the window frees the shape it replaces
  HRGN shape = RegionFromBitmap(static_cast<HBITMAP>(maskImage), kSkinButtonMaskKey);
  if (shape != nullptr) {
    if (m_hWnd != nullptr) {
      region = shape;
      SetWindowRgn(shape, TRUE);
    } else {
      DeleteObject(shape);
    }
  }
  if (drawMode == kNaturalSize && maskImage.GetSafeHandle() != nullptr && m_hWnd != nullptr) {
    BITMAP size{};
    maskImage.GetBitmap(&size);
    SetWindowPos(nullptr, 0, 0, size.bmWidth, size.bmHeight, SWP_NOMOVE | SWP_NOZORDER);
  }
}
