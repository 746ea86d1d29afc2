// The sample file skins as the build stages them beside the executable:
// skin.cfg lists both and starts with the built-in skin; each skin's
// background is cut out by its key colour around every control; every button
// section names six pictures that load, in the skin's format, at the size of
// the button on the made main window; the masks are black shapes on the mask
// key colour; and a button's states are different pictures.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "resources/loaded_bitmap.h"
#include "resources/made_main_dialog.h"
#include "skin/skin_config.h"
#include "skin/skin_description.h"
#include "skin/skin_image.h"

namespace {

constexpr COLORREF kMaskKeyColour = RGB(167, 79, 255);

struct SampleSkin {
  const char* name;
  const char* directory;
  const char* type;
};
constexpr std::array<SampleSkin, 2> kSkins{{{"Daylight", "daylight", "png"}, {"Studio", "studio", "bmp"}}};

std::string SkinFolder() { return VEXMIRA_SKIN_STAGE_DIR; }
std::string SkinDirectory(const SampleSkin& skin) { return SkinFolder() + "/" + skin.directory + "/"; }

// A picture of `skin` loaded as the program loads it; not loaded when the
// name is empty or names no file.
std::unique_ptr<LoadedBitmap> LoadPicture(const SampleSkin& skin, const std::string& name) {
  UniqueBitmap bitmap;
  std::string path;
  if (ResolveSkinFile(SkinDirectory(skin), name, path)) LoadSkinImage(path, skin.type, bitmap);
  return std::make_unique<LoadedBitmap>(std::move(bitmap));
}

class SampleSkins : public testing::Test {
 protected:
  void SetUp() override {
    m_dialog = MakeMainDialog();
    ASSERT_NE(m_dialog, nullptr);
  }
  void TearDown() override {
    if (m_dialog) DestroyWindow(m_dialog);
  }
  CSkinDescription Description(const SampleSkin& skin) const {
    CSkinDescription description;
    description.Read(SkinDirectory(skin) + skin.directory + ".ini");
    return description;
  }
  HWND m_dialog = nullptr;
};

TEST_F(SampleSkins, SkinConfigurationListsBothAndStartsWithTheBuiltInSkin) {
  CSkinConfig config;
  config.Load(SkinFolder() + "/skin.cfg");
  EXPECT_EQ(config.CurrentIndex(), -1);
  ASSERT_EQ(config.Items.size(), kSkins.size());
  for (std::size_t i = 0; i < kSkins.size(); ++i) {
    EXPECT_EQ(config.Items[i].Name, kSkins[i].name);
    EXPECT_EQ(config.Items[i].Directory, kSkins[i].directory);
    std::string path;
    EXPECT_TRUE(ResolveSkinFile(SkinDirectory(kSkins[i]), config.Items[i].iniFile, path)) << path;
  }
}

TEST_F(SampleSkins, BackgroundIsCutOutByTheKeyColourAroundTheControls) {
  for (const SampleSkin& skin : kSkins) {
    SCOPED_TRACE(skin.name);
    const CSkinDescription description = Description(skin);
    EXPECT_EQ(description.Type, skin.type);
    const auto background = LoadPicture(skin, description.Background);
    ASSERT_TRUE(background->Loaded());
    ASSERT_EQ(background->Width(), 513);
    ASSERT_EQ(background->Height(), 543);
    const COLORREF key = description.KeyColour();
    for (const POINT corner : {POINT{0, 0}, POINT{512, 0}, POINT{0, 542}, POINT{512, 542}})
      EXPECT_EQ(background->Pixel(corner.x, corner.y), key) << corner.x << ", " << corner.y;
    // Every control lies wholly inside the window's shape.
    for (const SkinControlSection& control : CSkinDescription::kControlSections) {
      const RECT box = ControlRectangle(m_dialog, control.controlId);
      for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
          ASSERT_NE(background->Pixel(x, y), key) << control.section << " at " << x << ", " << y;
    }
  }
}

TEST_F(SampleSkins, EveryButtonHasItsSixPicturesAtItsSize) {
  for (const SampleSkin& skin : kSkins) {
    const std::string ini = SkinDirectory(skin) + skin.directory + ".ini";
    for (const SkinControlSection& control : CSkinDescription::kControlSections) {
      CSkinImageSet images;
      images.Read(std::string(control.section).c_str(), ini);
      const RECT box = ControlRectangle(m_dialog, control.controlId);
      for (const std::string* name :
           {&images.Normal, &images.Down, &images.Over, &images.Disabled, &images.Focus, &images.Mask}) {
        SCOPED_TRACE(std::string(skin.name) + " [" + std::string(control.section) + "] " + *name);
        const auto picture = LoadPicture(skin, *name);
        ASSERT_TRUE(picture->Loaded());
        EXPECT_EQ(picture->Width(), box.right - box.left);
        EXPECT_EQ(picture->Height(), box.bottom - box.top);
      }
    }
  }
}

TEST_F(SampleSkins, MasksAreBlackShapesOnTheMaskKeyColour) {
  for (const SampleSkin& skin : kSkins) {
    for (const SkinControlSection& control : CSkinDescription::kControlSections) {
      SCOPED_TRACE(std::string(skin.name) + " [" + std::string(control.section) + "]");
      CSkinImageSet images;
      images.Read(std::string(control.section).c_str(), SkinDirectory(skin) + skin.directory + ".ini");
      const auto mask = LoadPicture(skin, images.Mask);
      ASSERT_TRUE(mask->Loaded());
      EXPECT_EQ(mask->Pixel(0, 0), kMaskKeyColour);  // the shape leaves its corners out
      EXPECT_EQ(mask->Pixel(mask->Width() / 2, mask->Height() / 2), RGB(0, 0, 0));
      for (const COLORREF pixel : mask->Pixels()) ASSERT_TRUE(pixel == kMaskKeyColour || pixel == RGB(0, 0, 0));
    }
  }
}

TEST_F(SampleSkins, StatesOfAButtonAreDifferentPictures) {
  for (const SampleSkin& skin : kSkins) {
    for (const SkinControlSection& control : CSkinDescription::kControlSections) {
      SCOPED_TRACE(std::string(skin.name) + " [" + std::string(control.section) + "]");
      CSkinImageSet images;
      images.Read(std::string(control.section).c_str(), SkinDirectory(skin) + skin.directory + ".ini");
      std::vector<std::vector<COLORREF>> states;
      for (const std::string* name : {&images.Normal, &images.Down, &images.Over, &images.Disabled})
        states.push_back(LoadPicture(skin, *name)->Pixels());
      for (std::size_t i = 0; i < states.size(); ++i)
        for (std::size_t j = i + 1; j < states.size(); ++j) EXPECT_NE(states[i], states[j]) << i << " and " << j;
    }
  }
}

}  // namespace
